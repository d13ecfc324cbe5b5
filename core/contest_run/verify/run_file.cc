// SPDX-License-Identifier: GPL-3.0-or-later
#include "contest_run/verify/run_file.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/callsign_shape.h"
#include "common/normalize_callsign.h"
#include "common/record_bounds.h"
#include "common/utf8.h"
#include "contest_run/shared/operation_event.h"
#include "contest_run/verify/run_file_limits.h"
#include "contest_run/verify/weekly_challenge.h"

namespace voxtrel::contest_run {
namespace {

using json = nlohmann::json;

// Written by signedText() and demanded by _decode(), which refuses any other number. It is part of
// the signed text as well, so changing it changes what a signature covers.
constexpr int kFormatVersion = 1;
// Bounds the length of each list in the file, and also the counters `marksBefore` and `number`.
constexpr std::size_t kMaxInputs = 1'000'000;
// A member's text that no run writes; says which and why.
constexpr const char* kNotARunFile = "Not a Voxtrel run file: ";

// Marked as not returning, so callers such as member() can go on to use a value right after the
// check.
[[noreturn]] void refuse(const std::string& why) { throw RunFileError(kNotARunFile + why); }

// What a text of the file must be, beyond its length: what the program itself writes there.
enum class Kind {
  // A name or an id the program recorded.
  label,
  // A call sign as the Station card takes one.
  call,
  // What the Call field keeps of what was typed.
  typedCall,
  // What the Exchange field keeps, or an exchange a caller sent.
  exchange,
  // A program version: "0.1.0", "1.2.3~rc1".
  version,
  // An ISO week, or nothing for a run that was no challenge.
  week,
  // Upper-case words joined by hyphens: "CQ-WW-SSB".
  contestId,
  // Lower-case words joined by hyphens: "search-and-pounce".
  lowerId,
};

// True for an empty text as well, so an empty call or exchange passes the kinds that rest on this
// alone.
bool allOf(std::string_view text, bool (*keep)(char)) { return std::ranges::all_of(text, keep); }
bool isUpperOrDigit(char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }
bool isLowerOrDigit(char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool isLetterOrDigit(char c) { return isUpperOrDigit(c) || (c >= 'a' && c <= 'z'); }
bool isTypedCallCharacter(char c) { return isLetterOrDigit(c) || c == '/' || c == '?'; }
// A caller's values may come from the operator's call history ("O'BRIEN", "JEAN-LUC"): any printable ASCII.
bool isExchangeCharacter(char c) { return c >= ' ' && c <= '~'; }
bool isVersionCharacter(char c) { return isLetterOrDigit(c) || c == '.' || c == '-' || c == '+' || c == '~'; }

// Words of `keep` joined by single hyphens.
bool isHyphenated(std::string_view text, bool (*keep)(char)) {
  // Lets "CQ-WW-SSB" through and refuses "CQ--WW", "-CQ" and an empty text.
  if (text.empty() || text.front() == '-' || text.back() == '-' || text.find("--") != std::string_view::npos)
    return false;
  return std::ranges::all_of(text, [keep](char c) { return c == '-' || keep(c); });
}

// The first character must be a digit: "0.1.0" passes, "v0.1.0" does not.
bool isVersion(std::string_view text) {
  if (text.empty() || text.front() < '0' || text.front() > '9') return false;
  return allOf(text, isVersionCharacter);
}

// The problem with a text of kind `kind`, none when it is one.
std::optional<std::string> kindProblem(Kind kind, const std::string& value) {
  switch (kind) {
    case Kind::label:
      // Nothing beyond its length, which text() checks, and the scan for control characters made
      // before any member is read.
      return std::nullopt;
    case Kind::call:
      if (looksLikeCallsign(value)) return std::nullopt;
      return "a call sign";
    case Kind::typedCall:
      if (allOf(value, isTypedCallCharacter)) return std::nullopt;
      return "a call as the Call field keeps it";
    case Kind::exchange:
      if (allOf(value, isExchangeCharacter)) return std::nullopt;
      return "an exchange";
    case Kind::version:
      if (isVersion(value)) return std::nullopt;
      return "a program version";
    case Kind::week:
      if (value.empty() || isIsoWeek(value)) return std::nullopt;
      return "an ISO week such as 2026-W51";
    case Kind::contestId:
      if (isHyphenated(value, isUpperOrDigit)) return std::nullopt;
      return "a contest id";
    case Kind::lowerId:
      if (isHyphenated(value, isLowerOrDigit)) return std::nullopt;
      return "an id";
  }
  return std::nullopt;
}

// Returns a reference into `object`, which must outlive it.
const json& member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) refuse(std::string("\"") + key + "\" is missing");
  return *found;
}

// The type is tested first, because get_ref() throws for a value that is no string; then the
// length, then the kind. The message names the member, so the reader of a refused file knows where
// to look.
std::string text(const json& object, const char* key, std::size_t most, Kind kind = Kind::label) {
  const json& value = member(object, key);
  if (!value.is_string() || !withinChars(value.get_ref<const std::string&>(), most))
    refuse(std::string("\"") + key + "\" is not a text of at most " + std::to_string(most) + " characters");
  const auto& content = value.get_ref<const std::string&>();
  if (const auto problem = kindProblem(kind, content)) refuse(std::string("\"") + key + "\" is not " + *problem);
  return content;
}

std::int64_t integer(const json& object, const char* key, std::int64_t least, std::int64_t most) {
  const json& value = member(object, key);
  // The unsigned test comes before the signed reads: 18446744073709551615 read as a signed number
  // would turn into -1 and be compared as that. A number with a fraction part, even 5.0, is not an
  // integer here.
  if (!value.is_number_integer() || (value.is_number_unsigned() && value.get<std::uint64_t>() > INT64_MAX) ||
      value.get<std::int64_t>() < least || value.get<std::int64_t>() > most)
    refuse(std::string("\"") + key + "\" is not a number from " + std::to_string(least) + " to " +
           std::to_string(most));
  return value.get<std::int64_t>();
}

// Takes only JSON's own true and false; 1 or "true" is refused.
bool boolean(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_boolean()) refuse(std::string("\"") + key + "\" is not true or false");
  return value.get<bool>();
}

const json& list(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_array() || value.size() > kMaxInputs) refuse(std::string("\"") + key + "\" is not a list");
  return value;
}

// Every text of the file but the contest's (whose reader checks its own) is shown or logged somewhere: none
// may hold what would break a line, hide itself or turn the text around.
void refuseControlCharacters(const json& value, const std::string& where) {
  // Walks the whole tree. `where` is the name of the nearest member, which list items inherit, so
  // a bad text inside "inputs" is reported under its own member's name.
  if (value.is_string()) {
    if (hasControlOrDirectionCharacters(value.get_ref<const std::string&>()))
      refuse("\"" + where + "\" holds a control or text-direction character");
  } else if (value.is_object()) {
    for (const auto& [key, inner] : value.items()) {
      if (hasControlOrDirectionCharacters(key)) refuse("a member's name holds a control or text-direction character");
      // Only the member at the top level is passed over, where `where` is still empty; one of the
      // same name deeper down is checked like the rest.
      if (where.empty() && key == "contestFile") continue;
      refuseControlCharacters(inner, key);
    }
  } else if (value.is_array()) {
    for (const auto& inner : value) refuseControlCharacters(inner, where);
  }
}

}  // namespace

// Parses the signed text and appends the signature, so both come from one writer and cannot drift
// apart. The ordered JSON type keeps the members as signedText() placed them.
std::string RunFile::encode() const {
  auto file = nlohmann::ordered_json::parse(signedText());
  if (!signature.empty()) file["signature"] = signature;
  return file.dump(1);
}

// The public key is set first because it is part of the text being signed. A run that its own
// reader would refuse throws here and gets no signature.
void RunFile::signWith(const RunKey& key) {
  publicKey = key.publicKey();
  // The file as its reader reads it back (calls in capitals, …), which is what its verifier holds.
  signature = key.sign(decode(signedText()).signedText());
}

// Builds the text again from the fields, so spacing in the file does not matter while a changed
// value does: a logged K1ABC turned into K1ABD gives another text. An unsigned run is false at
// once.
bool RunFile::signatureHolds() const {
  return !signature.empty() && contest_run::signatureHolds(publicKey, signature, signedText());
}

// Writes everything but the signature. Signer and verifier must arrive at the same bytes, so the
// order of members, the indent and the rule for leaving out optional ones are all part of the
// format; a change to any of them breaks signatures already made.
std::string RunFile::signedText() const {
  nlohmann::ordered_json file;
  file["format"] = kFormat;
  file["formatVersion"] = kFormatVersion;
  file["programVersion"] = programVersion;
  file["contestId"] = choices.contestId;
  file["contestFile"] = contestFile;
  file["modeId"] = choices.modeId;
  file["difficultyId"] = choices.difficultyId;
  file["minutes"] = minutes;
  file["stationCallsign"] = stationCallsign;
  file["stationExchange"] = stationExchange;
  file["onAirSound"] = choices.onAirSound;
  file["worldVoices"] = choices.worldVoices;
  file["lifelikeCallers"] = choices.lifelikeCallers;
  // Kept only when set: files of runs off the whole band read as they always did.
  if (choices.wholeBand) file["wholeBand"] = true;
  file["assisted"] = choices.assisted;
  file["phonicType"] = phonicType;
  file["questionSeed"] = questionSeed;
  file["audioSeed"] = audioSeed;
  file["challenge"] = challenge;
  auto timeline = nlohmann::ordered_json::array();
  for (const auto& input : inputs) {
    nlohmann::ordered_json entry{{"ms", input.atMs},
                                 {"second", input.second},
                                 {"command", input.command},
                                 {"call", input.call},
                                 {"exchange", input.exchange}};
    // Optional values are written only when present, so a file that is read and written again
    // gives the same text.
    if (input.marksBefore) entry["marksBefore"] = *input.marksBefore;
    if (input.hz) entry["hz"] = *input.hz;
    timeline.push_back(std::move(entry));
  }
  file["inputs"] = std::move(timeline);
  // Keeps a run without recorded waits apart from one whose list is empty: the first has no
  // member, the second an empty list.
  if (settled) {
    auto marks = nlohmann::ordered_json::array();
    for (const auto& mark : *settled)
      marks.push_back({{"kind", RunTimeline::name(mark.kind)},
                       {"number", mark.number},
                       {"ms", mark.atMs},
                       {"second", mark.second}});
    file["settled"] = std::move(marks);
  }
  auto callers = nlohmann::ordered_json::array();
  // Each record encodes itself as text; parsing that nests it as an object instead of a string
  // holding JSON.
  for (const auto& answer : served) callers.push_back(nlohmann::ordered_json::parse(answer.encode()));
  file["served"] = std::move(callers);
  auto logged = nlohmann::ordered_json::array();
  for (const auto& qso : qsos) {
    logged.push_back({{"second", qso.utcInSeconds},
                      {"station", qso.stationCallsign},
                      {"call", qso.callsign},
                      {"trueCall", qso.callsignCorrect},
                      {"exchange", qso.exchange},
                      {"trueExchange", qso.exchangeCorrect},
                      {"sent", qso.exchangeSent}});
  }
  file["qsos"] = std::move(logged);
  file["review"] = nlohmann::ordered_json::parse(review.encode());
  if (!publicKey.empty()) file["publicKey"] = publicKey;
  return file.dump(1);
}

// The size is checked before any parsing. Errors of the JSON library are turned into the refusal
// callers expect, while a RunFileError from _decode() passes through as it is.
RunFile RunFile::decode(std::string_view fileText) {
  if (fileText.size() > kMaxBytes) throw RunFileError("A run file is at most 32 MB");
  try {
    return _decode(fileText);
  } catch (const nlohmann::json::exception& error) {
    // Every member is looked at before it is read; should one still not be what it seemed, the file is
    // refused as any other that is no run file.
    refuse(error.what());
  }
}

// Goes from the whole to the parts: well-formed JSON, the format name, no member given twice, no
// control characters, then each member with its own limits, and last whether the run as a whole is
// possible. The first problem throws, so a partly filled run is never returned.
RunFile RunFile::_decode(std::string_view fileText) {
  const BoundedJson read = readBoundedJson(fileText);
  if (!read.problem.empty()) refuse(read.problem);
  const json& file = read.value;
  if (!file.is_object()) throw RunFileError("Not a Voxtrel run file");
  const auto format = file.find("format");
  if (format == file.end()) throw RunFileError("Not a Voxtrel run file");
  if (!format->is_string() || format->get_ref<const std::string&>() != kFormat)
    refuse(std::string("\"format\" is not \"") + kFormat + "\"");
  // The reader keeps the last of two; a person reading the file sees the first.
  if (!read.duplicateMember.empty()) refuse("\"" + read.duplicateMember + "\" is given twice");
  // Made once for the whole tree, so text() and the readers of records need no such check here.
  refuseControlCharacters(file, "");
  RunFile run;
  // Another version's engine may play the same seeds otherwise: its runs are not judged by this one.
  run.programVersion = text(file, "programVersion", kMaxLabelChars, Kind::version);
  // The program version is read before this, because the message names it.
  if (integer(file, "formatVersion", 1, 1'000'000) != kFormatVersion)
    throw RunFileError("Made by version " + run.programVersion + " in a form this version does not read");
  run.choices.contestId = text(file, "contestId", kMaxLabelChars, Kind::contestId);
  run.contestFile = text(file, "contestFile", 64 * 1024);
  run.choices.modeId = text(file, "modeId", kMaxLabelChars, Kind::lowerId);
  run.choices.difficultyId = text(file, "difficultyId", kMaxLabelChars, Kind::lowerId);
  run.minutes = integer(file, "minutes", 1, 120);
  // As the program compares calls: a lower-case call is the same station.
  run.stationCallsign = normalizeCallsign(text(file, "stationCallsign", kMaxCallChars, Kind::call));
  const json& exchange = member(file, "stationExchange");
  // At most 16 values, each under a name of letters and digits.
  if (!exchange.is_object() || exchange.size() > 16) refuse("\"stationExchange\" is not a map");
  for (const auto& [key, value] : exchange.items()) {
    // The string test stands first, since the later ones take the value as a string.
    if (!value.is_string() || key.empty() || !allOf(key, isLetterOrDigit) || !withinChars(key, kMaxLabelChars) ||
        !withinChars(value.get_ref<const std::string&>(), kMaxExchangeChars) ||
        kindProblem(Kind::exchange, value.get_ref<const std::string&>()))
      refuse("\"stationExchange\" holds what is not an exchange value");
    run.stationExchange[key] = value.get<std::string>();
  }
  run.choices.onAirSound = boolean(file, "onAirSound");
  run.choices.worldVoices = boolean(file, "worldVoices");
  run.choices.lifelikeCallers = boolean(file, "lifelikeCallers");
  // A missing member means false, as signedText() writes it only when true; one that is there must
  // still be a boolean.
  run.choices.wholeBand = file.contains("wholeBand") && boolean(file, "wholeBand");
  run.choices.assisted = boolean(file, "assisted");
  run.phonicType = static_cast<int>(integer(file, "phonicType", 0, 16));
  run.questionSeed = integer(file, "questionSeed", 0, INT64_MAX);
  run.audioSeed = integer(file, "audioSeed", 0, INT64_MAX);
  run.challenge = text(file, "challenge", kMaxLabelChars, Kind::week);
  for (const auto& input : list(file, "inputs")) {
    if (!input.is_object()) refuse("\"inputs\" holds what is not an input");
    OperatorInput given{.atMs = integer(input, "ms", 0, kMaxRunMs),
                        .second = integer(input, "second", 0, kMaxRunMs / 1000),
                        .command = text(input, "command", kMaxLabelChars),
                        .call = text(input, "call", kMaxCallChars, Kind::typedCall),
                        .exchange = text(input, "exchange", kMaxExchangeChars, Kind::exchange)};
    const bool bandInput = given.command == OperatorInput::kTune || given.command == OperatorInput::kMark;
    // Besides the four commands named here, a command has to be the label of an operation event.
    if (given.command != OperatorInput::kSpace && given.command != OperatorInput::kStop && !bandInput &&
        !operationEventLabelled(given.command))
      refuse("\"inputs\" holds a command no key gives");
    // Relies on `wholeBand` having been read above, so the choices must stay ahead of the inputs.
    if (bandInput && !run.choices.wholeBand) refuse("\"inputs\" tunes a radio the run does not have");
    // Required for this command; for the others a frequency is not read.
    if (given.command == OperatorInput::kTune) given.hz = integer(input, "hz", 0, kMaxHz);
    if (input.contains("marksBefore"))
      given.marksBefore = static_cast<std::uint64_t>(integer(input, "marksBefore", 0, kMaxInputs));
    run.inputs.push_back(std::move(given));
  }
  if (file.contains("settled")) {
    // Set even when the list turns out empty. Without the member it stays unset, and paceProblem()
    // then gives no judgement.
    run.settled.emplace();
    for (const auto& mark : list(file, "settled")) {
      if (!mark.is_object()) refuse("\"settled\" holds what is not a wait");
      const auto kind = RunTimeline::kindNamed(text(mark, "kind", kMaxLabelChars));
      if (!kind) refuse("\"settled\" holds a wait of no known kind");
      run.settled->push_back({.kind = *kind,
                              .number = static_cast<std::uint64_t>(integer(mark, "number", 0, kMaxInputs)),
                              .atMs = integer(mark, "ms", 0, kMaxRunMs),
                              .second = integer(mark, "second", 0, kMaxRunMs / 1000)});
    }
  }
  try {
    for (const auto& answer : list(file, "served")) {
      // The record's reader takes text, so the parsed object is written out again for it.
      run.served.push_back(training::TrainingRunEvent::decode(answer.dump()));
      const auto& served = run.served.back();
      // Checks the calls of the pile-up as well as the caller's own, since one bad call among them
      // is enough to refuse the file.
      if (kindProblem(Kind::call, served.callsign) ||
          std::ranges::any_of(served.pileupCallsigns, [](const auto& call) { return !looksLikeCallsign(call); }))
        refuse("\"served\" holds a caller whose call is no call sign");
    }
    run.review = training::TrainingRunReview::decode(member(file, "review").dump());
  } catch (const training::RecordFormatError& error) {
    refuse(std::string("its callers or review cannot be read: ") + error.what());
  }
  // Read after the review, because the file gives no run id per QSO and each takes the one from
  // the review's metadata.
  for (const auto& qso : list(file, "qsos")) {
    if (!qso.is_object()) refuse("\"qsos\" holds what is not a QSO");
    run.qsos.push_back({.utcInSeconds = integer(qso, "second", 0, kMaxRunMs / 1000),
                        .runId = run.review.metadata.runId,
                        .stationCallsign = normalizeCallsign(text(qso, "station", kMaxCallChars, Kind::call)),
                        .callsign = text(qso, "call", kMaxCallChars, Kind::typedCall),
                        .callsignCorrect = text(qso, "trueCall", kMaxCallChars, Kind::call),
                        .exchange = text(qso, "exchange", kMaxExchangeChars, Kind::exchange),
                        .exchangeCorrect = text(qso, "trueExchange", kMaxExchangeChars, Kind::exchange),
                        .exchangeSent = text(qso, "sent", kMaxExchangeChars, Kind::exchange)});
  }
  // Read as they are: whether they are the installation's signature of the rest is the verifier's question.
  if (file.contains("publicKey")) run.publicKey = text(file, "publicKey", 64);
  if (file.contains("signature")) run.signature = text(file, "signature", 128);
  // Comes last because it needs the complete run: the checks above look at values one by one, this
  // one at the run they make together.
  if (const auto impossible = runFileImpossibility(run)) refuse(*impossible);
  return run;
}

}  // namespace voxtrel::contest_run
