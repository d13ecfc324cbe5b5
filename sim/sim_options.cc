// SPDX-License-Identifier: GPL-3.0-or-later
#include "sim_options.h"

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <sstream>

#include "common/text_parsing.h"
#include "contest_run/verify/weekly_challenge.h"
#include "contest_type/contest_registry.h"

namespace voxtrel::sim {
namespace {

// Turns the command line into SimOptions and words the help text. Parsing starts from the struct's
// defaults and lets the arguments write their fields from left to right, so a repeated option
// keeps its last value; combinations are checked once all are read. Numbers and fixed choices go
// through the helpers here, whose OptionError names the option, what it takes and the text it got.
// The contest id is stored unchecked, because the profile's own contests may add ids:
// checkContestId has to be called after those are read.
std::int64_t integerIn(const std::string& option, const std::string& text, std::int64_t low, std::int64_t high) {
  const auto value = parseInteger(text);
  // Both bounds are allowed: for --minutes, 1 and 120 pass, 0 and 121 do not. The test for a
  // missing value comes first because the comparisons read it.
  if (!value || *value < low || *value > high) {
    throw OptionError(option + " wants a whole number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not \"" + text + "\"");
  }
  return *value;
}

double realIn(const std::string& option, const std::string& text, double low, double high) {
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character it cannot use, so the end it reports must be the end
  // of the text: "0.5x" reads as 0.5 but is refused. It takes no notice of the locale, so "0,5" is
  // refused everywhere.
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
    throw OptionError(option + " wants a number from " + std::to_string(low) + " to " + std::to_string(high) +
                      ", not \"" + text + "\"");
  }
  return value;
}

// Compares exactly, capitals included: "Run" is not "run". On failure the message lists the
// choices in the order given.
std::string oneOf(const std::string& option, const std::string& text, const std::vector<std::string>& choices) {
  if (std::find(choices.begin(), choices.end(), text) != choices.end()) return text;
  std::string list;
  for (const auto& choice : choices) list += (list.empty() ? "" : ", ") + choice;
  throw OptionError(option + " wants one of " + list + ", not \"" + text + "\"");
}

}  // namespace

// Reads the registry at each call, so contests added since the last one are in the list.
std::vector<std::string> contestIds() {
  std::vector<std::string> ids;
  for (const auto* definition : contest_type::ContestRegistry::all()) ids.emplace_back(definition->id());
  return ids;
}

// Uses oneOf for the error it raises; the id it returns is not needed.
void checkContestId(const SimOptions& options) { (void)oneOf("--contest", options.choices.contestId, contestIds()); }

namespace {

// One option of the help text: its name with what it takes, and what it does.
struct UsageLine {
  std::string option;
  std::string meaning;
};

// A titled block of the help text, whose lines print in the order they are listed.
struct UsageGroup {
  std::string title;
  std::vector<UsageLine> lines;
};

constexpr std::size_t kUsageWidth = 80;
// Holds the indent of two, a name of up to 23 characters and one blank: 2 + 23 + 1 = 26.
constexpr std::size_t kMeaningColumn = 26;

// `meaning` in lines of at most kUsageWidth columns, after the option's column.
std::string wrapped(const std::string& option, const std::string& meaning) {
  std::string line = "  " + option;
  // Pads the name to the meaning's column, or by a single blank when it is too long. "--minutes N"
  // takes 13 columns with its indent and gets 13 blanks.
  line.resize(std::max(line.size() + 1, kMeaningColumn), ' ');
  std::string out;
  bool lineStarts = true;
  // Reading word by word drops the blanks of the text, so each break or blank in the output is put
  // there below.
  std::istringstream words(meaning);
  for (std::string word; words >> word;) {
    // The 1 is the blank before the word: after 74 characters a word of 5 still fits (80), one of
    // 6 moves on. The first word of a line is not measured, so a word too long for any line
    // overruns it instead of leaving an empty line before it.
    if (!lineStarts && line.size() + 1 + word.size() > kUsageWidth) {
      out += line + "\n";
      line.assign(kMeaningColumn, ' ');
      lineStarts = true;
    }
    line += (lineStarts ? "" : " ") + word;
    lineStarts = false;
  }
  // The loop writes a line out only when the next one begins, so the last is still to be added. An
  // empty meaning still gives the option's own line.
  return out + line + "\n";
}

}  // namespace

// The contest ids come from the registry, but the defaults and ranges in the texts are written by
// hand: a change to SimOptions' defaults or to the bounds in parseSimOptions has to be made here
// too.
std::string simUsage() {
  std::string contests;
  for (const auto& id : contestIds()) contests += (contests.empty() ? "" : ", ") + id;
  const std::vector<UsageGroup> groups{
      {"The run:",
       {{"--contest ID", contests + " (default CQ-WPX)"},
        {"--mode MODE", "run, pileup or search-and-pounce (default run)"},
        {"--difficulty LEVEL", "beginner, standard or advanced (default standard)"},
        {"--minutes N", "length of the run, 1 to 120 (default 10)"},
        {"--station CALL", "the operator's callsign (default DL1ABC)"},
        {"--question-seed N", "seed of the callers (default: from the clock)"},
        {"--audio-seed N", "seed of the audio (default: the question seed)"},
        {"--on-air", "on-air sound: receiver filter, varied voices, real pile-ups, QRM"},
        {"--world-voices", "callers speak with the voices of their region, men and women"},
        {"--lifelike",
         "lifelike callers: a pile-up that stays and gives up, tail-enders, callers who ask, correct and call "
         "again, each station with his own signal"},
        {"--band",
         "the whole band: runners on their own frequencies with their own pile-ups; the robot tunes up the "
         "band and calls those he has not worked"},
        {"--assisted",
         "a check window and exchanges pre-filled from the call history; the robot takes a call from the "
         "check window and now and then trusts a pre-fill"},
        {"--scp FILE", "callers from this MASTER.SCP, which is also the check window's list"},
        {"--call-history FILE", "the callers' names, sections, states, zones from this call history"},
        {"--challenge",
         "this week's challenge: its contest, mode, difficulty, length and seeds, the same for everyone, with "
         "lifelike callers and on-air sound"},
        {"--challenge-week WEEK", "the challenge of another ISO week (2026-W51)"}}},
      {"The robot operator:",
       {{"--copy-errors P", "chance from 0 to 1 that a character is miscopied (default 0)"},
        {"--reaction-ms N", "thinking time before each key, 0 to 10000 (default 400)"},
        {"--typing-cps N", "characters typed per second, 1 to 50 (default 8)"},
        {"--asks",
         "ask for what he missed (a partial call with ?, NR? or CALL?) instead of sending it wrong; with "
         "--lifelike, send B4 to a station worked before"}}},
      {"Where:",
       {{"--profile DIR", "settings and data of the run (default: a fresh one, removed afterwards)"},
        {"--replay-last",
         "replay the last run of the profile, as the history dialog does: all of it from its record (contest, "
         "length, station, exchange, switches, callers and the operator's every key), whatever the other "
         "options say"},
        {"--drill", "drill what the profile's history miscopied most, as \"Practice these\" does"},
        {"--audio-out FILE.wav", "write the run as the operator hears it"},
        {"--operator-voice DIR",
         "speak the operator's messages from his recordings (DIR/cq.wav, DIR/tu.wav, ..., DIR/spell/A.wav); "
         "the generated voice for what is missing"},
        {"--cabrillo FILE", "write the run's log as a Cabrillo 3.0 file"},
        {"--adif FILE", "write the run's log as an ADIF 3.1 file"},
        {"--run-file FILE", "write the run as a run file (.voxtrel-run) anyone can verify"},
        {"--verify FILE",
         "replay a run file's run from its inputs and print \"verified\" (status 0) or where it first went "
         "otherwise (status 1)"},
        {"--outcome-fd N",
         "with --verify, also write the outcome as one JSON object to the open file descriptor N: "
         "{\"verified\":…,\"reason\":…,\"checkedScore\":…}"},
        {"--exchange \"VALUES\"",
         "the station's own exchange, as the Station card asks for it, values separated by blanks (\"BOB MA\" "
         "in the NAQP); default: what its call gives"},
        {"--list-contests",
         "print the ids --contest takes, one a line; the profile's own contest files "
         "(DIR/config/contests/*.json) that cannot be used on stderr"},
        {"--version", "print the program's version"},
        {"--help", "show this text"}}},
  };
  std::string usage =
      "Usage: voxtrel-sim [options]\n"
      "Runs a whole practice run with a robot operator, as fast as the machine allows,\n"
      "and prints the run's review as one JSON line.\n";
  for (const auto& group : groups) {
    usage += "\n" + group.title + "\n";
    for (const auto& line : group.lines) usage += wrapped(line.option, line.meaning);
  }
  return usage +
         "\nExit status: 0 when the run completed, 2 for options it cannot use, 1 for a\n"
         "failure.\n";
}

// Fills the options in one pass, then refuses combinations that make no sense together. Any
// OptionError leaves through here, so the caller gets either a complete set of options or none.
SimOptions parseSimOptions(const std::vector<std::string>& arguments) {
  SimOptions options;
  using Setter = std::function<void(const std::string&)>;
  // The options that take a value, each with what stores it. The setters hold a reference to the
  // local options and run only in the loop below. A new option also needs its line in simUsage.
  const std::map<std::string, Setter> withValue{
      {"--contest", [&](const std::string& v) { options.choices.contestId = v; }},
      {"--mode",
       [&](const std::string& v) {
         options.choices.modeId = oneOf("--mode", v, {"run", "pileup", "search-and-pounce"});
       }},
      {"--difficulty",
       [&](const std::string& v) {
         options.choices.difficultyId = oneOf("--difficulty", v, {"beginner", "standard", "advanced"});
       }},
      {"--minutes", [&](const std::string& v) { options.minutes = integerIn("--minutes", v, 1, 120); }},
      {"--station",
       [&](const std::string& v) {
         // One to twelve characters. The cast matters because isalnum is undefined for a negative
         // char, which a byte beyond ASCII can be.
         if (v.empty() || v.size() > 12 || !std::all_of(v.begin(), v.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '/';
             })) {
           throw OptionError("--station wants a callsign of letters, digits and '/', not \"" + v + "\"");
         }
         options.station = v;
         // Kept in capitals: "dl1abc/p" becomes "DL1ABC/P".
         std::transform(options.station.begin(), options.station.end(), options.station.begin(),
                        [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
       }},
      {"--question-seed",
       [&](const std::string& v) { options.questionSeed = integerIn("--question-seed", v, 0, INT64_MAX); }},
      {"--audio-seed", [&](const std::string& v) { options.audioSeed = integerIn("--audio-seed", v, 0, INT64_MAX); }},
      {"--copy-errors", [&](const std::string& v) { options.copyErrors = realIn("--copy-errors", v, 0.0, 1.0); }},
      {"--reaction-ms", [&](const std::string& v) { options.reactionMs = integerIn("--reaction-ms", v, 0, 10000); }},
      {"--typing-cps", [&](const std::string& v) { options.typingCps = realIn("--typing-cps", v, 1.0, 50.0); }},
      {"--profile",
       [&](const std::string& v) {
         // An empty path would still count as a given profile in the checks at the end.
         if (v.empty()) throw OptionError("--profile wants a folder");
         options.profile = v;
       }},
      {"--audio-out",
       [&](const std::string& v) {
         // The ending is compared as written, so "run.WAV" is refused.
         if (!v.ends_with(".wav")) throw OptionError("--audio-out wants a file name ending in .wav, not \"" + v + "\"");
         options.audioOut = v;
       }},
      {"--cabrillo", [&](const std::string& v) { options.cabrillo = v; }},
      {"--operator-voice",
       [&](const std::string& v) {
         // The recordings must be there already, so a wrong folder is reported before any run
         // starts.
         if (!std::filesystem::is_directory(v)) throw OptionError("--operator-voice wants a folder, not \"" + v + "\"");
         options.operatorVoice = v;
       }},
      {"--adif", [&](const std::string& v) { options.adif = v; }},
      {"--scp", [&](const std::string& v) { options.scp = v; }},
      {"--call-history", [&](const std::string& v) { options.callHistory = v; }},
      {"--run-file", [&](const std::string& v) { options.runFile = v; }},
      {"--verify", [&](const std::string& v) { options.verify = v; }},
      {"--outcome-fd",
       [&](const std::string& v) {
         // Starts at 3 because 0, 1 and 2 are standard input, output and error. With 1023 as the
         // upper bound the cast to int loses nothing.
         options.outcomeDescriptor = static_cast<int>(integerIn("--outcome-fd", v, 3, 1023));
       }},
      {"--challenge-week",
       [&](const std::string& v) {
         if (!contest_run::isIsoWeek(v))
           throw OptionError("--challenge-week wants an ISO week (2026-W51), not \"" + v + "\"");
         // Naming a week is enough to ask for the challenge, and it counts as one in the checks at
         // the end.
         options.challenge = true;
         options.challengeWeek = v;
       }},
      {"--exchange", [&](const std::string& v) { options.exchange = v; }},
  };
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::string name = arguments[i];
    std::optional<std::string> value;
    // Splits "--name=value" at the first '=', so a value may hold more of them: "--adif=a=b.adi"
    // gives "a=b.adi". The value is cut out before the name, which the next step shortens.
    if (const auto equals = name.find('='); name.starts_with("--") && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name = name.substr(0, equals);
    }
    // Parsing goes on after --help and --version, so a wrong argument behind them still raises.
    if (name == "--help" || name == "-h") {
      options.help = true;
    } else if (name == "--version") {
      options.version = true;
    } else if (name == "--replay-last") {
      options.replayLast = true;
    } else if (name == "--list-contests") {
      options.listContests = true;
    } else if (name == "--asks") {
      options.asks = true;
    } else if (name == "--drill") {
      options.drill = true;
    } else if (name == "--on-air") {
      options.choices.onAirSound = true;
    } else if (name == "--world-voices") {
      options.choices.worldVoices = true;
    } else if (name == "--lifelike") {
      options.choices.lifelikeCallers = true;
    } else if (name == "--band") {
      options.choices.wholeBand = true;
    } else if (name == "--assisted") {
      options.choices.assisted = true;
    } else if (name == "--challenge") {
      options.challenge = true;
    } else if (const auto setter = withValue.find(name); setter != withValue.end()) {
      // A value after '=' is used even when empty, and the next argument is then left alone.
      if (!value) {
        if (i + 1 >= arguments.size()) throw OptionError(name + " wants a value");
        // Takes the next argument whatever it looks like and steps over it, so that the loop does
        // not read it as an option. In "--minutes --band" the value is "--band", which integerIn
        // refuses.
        value = arguments[++i];
      }
      setter->second(*value);
    } else {
      // Quotes the argument as it was typed, with any "=value" that was cut from the name.
      throw OptionError("unknown option \"" + arguments[i] + "\" (see --help)");
    }
  }
  // Checked after the loop, so --profile may stand before or after the option that needs it.
  if (options.replayLast && !options.profile) {
    throw OptionError("--replay-last needs the --profile of the run to replay");
  }
  if (options.drill && !options.profile) throw OptionError("--drill needs the --profile whose history it drills");
  if (options.outcomeDescriptor && !options.verify) throw OptionError("--outcome-fd tells the outcome of a --verify");
  // The count below would refuse this pair too; asked here, it gets a message naming just these
  // two.
  if (options.drill && options.replayLast) throw OptionError("--drill and --replay-last do not go together");
  // A replay's file would be signed as a run this installation made, from inputs it was handed: an edited
  // file would come out as a fresh one.
  if (options.verify && options.runFile) throw OptionError("--verify and --run-file do not go together");
  // Each of these decides by itself which run is made, so at most one may be set: --verify with
  // --challenge counts 2 and is refused.
  const int special =
      (options.replayLast ? 1 : 0) + (options.drill ? 1 : 0) + (options.verify ? 1 : 0) + (options.challenge ? 1 : 0);
  if (special > 1) throw OptionError("--replay-last, --drill, --verify and --challenge each make a run of their own");
  return options;
}

}  // namespace voxtrel::sim
