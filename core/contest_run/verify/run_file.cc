/*
 * Writes a run as JSON text and reads it back, checking everything on the way in. `decode` goes
 * from the outside inwards: size, JSON form, format name, format version, then key by key through
 * small helpers that check presence, type and range before a value is used. Failures of these
 * checks are thrown as `RunFileError` with a text fit to show. The two directions must stay in
 * step: each key but `settled` is required, so one added to `decode` alone would refuse the files
 * `encode` writes.
 */
#include "contest_run/verify/run_file.h"

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/record_bounds.h"

namespace voxtrel::contest_run {
namespace {

using json = nlohmann::json;

constexpr int kFormatVersion = 1;
// The longest list accepted, and also the highest number a settled wait may have.
constexpr std::size_t kMaxInputs = 1'000'000;

// The reference points into the parsed document and is valid only as long as that lives.
const json& member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end()) throw RunFileError(std::string("A run file must have \"") + key + "\"");
  return *found;
}

std::string text(const json& object, const char* key, std::size_t most) {
  const json& value = member(object, key);
  // The type is tested first because `get_ref` throws an error of the JSON library on anything but
  // a string. It also lets the length be checked before the text is copied.
  if (!value.is_string() || !withinChars(value.get_ref<const std::string&>(), most))
    throw RunFileError(std::string("Run file key \"") + key + "\" is not a text of at most " + std::to_string(most) +
                       " characters");
  return value.get<std::string>();
}

std::int64_t integer(const json& object, const char* key, std::int64_t least, std::int64_t most) {
  const json& value = member(object, key);
  // A fraction such as 5.0 is no integer here and is refused. A number too large for the signed
  // type, from 2^63 up to 2^64 - 1, reads as negative and so falls below the lower limits used in
  // this file, which are 0 or 1.
  if (!value.is_number_integer() || value.get<std::int64_t>() < least || value.get<std::int64_t>() > most)
    throw RunFileError(std::string("Run file key \"") + key + "\" is not a number from " + std::to_string(least) +
                       " to " + std::to_string(most));
  return value.get<std::int64_t>();
}

bool boolean(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_boolean()) throw RunFileError(std::string("Run file key \"") + key + "\" is not true or false");
  return value.get<bool>();
}

const json& list(const json& object, const char* key) {
  const json& value = member(object, key);
  if (!value.is_array() || value.size() > kMaxInputs)
    throw RunFileError(std::string("Run file key \"") + key + "\" is not a list");
  return value;
}

}  // namespace

std::string RunFile::encode() const {
  // The ordered kind keeps the keys as they are added here, so the file reads in this order and
  // not by the alphabet.
  nlohmann::ordered_json file;
  file["format"] = kFormat;
  file["formatVersion"] = kFormatVersion;
  file["programVersion"] = programVersion;
  file["contestId"] = contestId;
  file["contestFile"] = contestFile;
  file["modeId"] = modeId;
  file["difficultyId"] = difficultyId;
  file["minutes"] = minutes;
  file["stationCallsign"] = stationCallsign;
  file["stationExchange"] = stationExchange;
  file["onAirSound"] = onAirSound;
  file["worldVoices"] = worldVoices;
  file["lifelikeCallers"] = lifelikeCallers;
  file["assisted"] = assisted;
  file["phonicType"] = phonicType;
  file["questionSeed"] = questionSeed;
  file["audioSeed"] = audioSeed;
  file["challenge"] = challenge;
  auto timeline = nlohmann::ordered_json::array();
  for (const auto& input : inputs)
    timeline.push_back({{"ms", input.atMs},
                        {"second", input.second},
                        {"command", input.command},
                        {"call", input.call},
                        {"exchange", input.exchange}});
  file["inputs"] = std::move(timeline);
  // A run without this record leaves the key out, which `decode` tells apart from an empty list.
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
  // Each record encodes itself as JSON text; parsing that again nests it as an object instead of a
  // quoted string.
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
  // Puts each value on a line of its own, indented by one space a level.
  return file.dump(1);
}

RunFile RunFile::decode(std::string_view fileText) {
  // Checked before parsing, so that an oversized text costs no parsing work.
  if (fileText.size() > kMaxBytes) throw RunFileError("A run file is at most 32 MB");
  const json file = parseBoundedJson(fileText);
  // The order matters: `value()` may only be asked of an object, so the two tests before it must
  // come first.
  if (file.is_discarded() || !file.is_object() || file.value("format", "") != kFormat)
    throw RunFileError("Not a Voxtrel run file");
  RunFile run;
  // Another version's engine may play the same seeds otherwise: its runs are not judged by this one.
  run.programVersion = text(file, "programVersion", kMaxLabelChars);
  // The program's version is read before this check because the refusal names it. A file with
  // format version 2 stops here, before keys that may have changed their meaning are read.
  if (integer(file, "formatVersion", 1, 1'000'000) != kFormatVersion)
    throw RunFileError("Made by version " + run.programVersion + " in a form this version does not read");
  run.contestId = text(file, "contestId", kMaxLabelChars);
  // The limit is 65,536 characters, far above that of the labels, as this holds a contest's file
  // and not its name.
  run.contestFile = text(file, "contestFile", 64 * 1024);
  run.modeId = text(file, "modeId", kMaxLabelChars);
  run.difficultyId = text(file, "difficultyId", kMaxLabelChars);
  run.minutes = integer(file, "minutes", 1, 120);
  run.stationCallsign = text(file, "stationCallsign", kMaxCallChars);
  const json& exchange = member(file, "stationExchange");
  if (!exchange.is_object() || exchange.size() > 16)
    throw RunFileError("Run file key \"stationExchange\" is not a map");
  for (const auto& [key, value] : exchange.items()) {
    // The keys of this map come from the file just like the values, so their length is checked as
    // well.
    if (!value.is_string() || !withinChars(key, kMaxLabelChars) ||
        !withinChars(value.get_ref<const std::string&>(), kMaxExchangeChars))
      throw RunFileError("Run file key \"stationExchange\" holds what is not an exchange value");
    run.stationExchange[key] = value.get<std::string>();
  }
  run.onAirSound = boolean(file, "onAirSound");
  run.worldVoices = boolean(file, "worldVoices");
  run.lifelikeCallers = boolean(file, "lifelikeCallers");
  run.assisted = boolean(file, "assisted");
  run.phonicType = static_cast<int>(integer(file, "phonicType", 0, 16));
  // Any seed that fits a signed 64-bit number is taken, as long as it is not negative.
  run.questionSeed = integer(file, "questionSeed", 0, INT64_MAX);
  run.audioSeed = integer(file, "audioSeed", 0, INT64_MAX);
  run.challenge = text(file, "challenge", kMaxLabelChars);
  for (const auto& input : list(file, "inputs")) {
    if (!input.is_object()) throw RunFileError("Run file key \"inputs\" holds what is not an input");
    // Both times share one limit in their own units: if the run could last 7,200,000 ms, the
    // highest second would be 7,200.
    run.inputs.push_back({.atMs = integer(input, "ms", 0, kMaxRunMs),
                          .second = integer(input, "second", 0, kMaxRunMs / 1000),
                          .command = text(input, "command", kMaxLabelChars),
                          .call = text(input, "call", kMaxCallChars),
                          .exchange = text(input, "exchange", kMaxExchangeChars)});
  }
  if (file.contains("settled")) {
    // Set before the loop, so that an empty list in the file still gives a list and not none.
    run.settled.emplace();
    for (const auto& mark : list(file, "settled")) {
      if (!mark.is_object()) throw RunFileError("Run file key \"settled\" holds what is not a wait");
      const auto kind = RunTimeline::kindNamed(text(mark, "kind", kMaxLabelChars));
      // An unknown kind refuses the whole file; skipping the entry would leave the run with fewer
      // waits than were recorded.
      if (!kind) throw RunFileError("Run file key \"settled\" holds a wait of no known kind");
      run.settled->push_back({.kind = *kind,
                              .number = static_cast<std::uint64_t>(integer(mark, "number", 0, kMaxInputs)),
                              .atMs = integer(mark, "ms", 0, kMaxRunMs),
                              .second = integer(mark, "second", 0, kMaxRunMs / 1000)});
    }
  }
  // The records throw an error type of their own. It is turned into `RunFileError` here, so that a
  // caller such as `ImportedRun::read` needs to catch only that one.
  try {
    for (const auto& answer : list(file, "served"))
      run.served.push_back(training::TrainingRunEvent::decode(answer.dump()));
    // Must come before the QSOs are read: they take their run id from this review, since the file
    // does not repeat it for each QSO.
    run.review = training::TrainingRunReview::decode(member(file, "review").dump());
  } catch (const training::RecordFormatError& error) {
    throw RunFileError(std::string("A run file's callers or review cannot be read: ") + error.what());
  }
  for (const auto& qso : list(file, "qsos")) {
    if (!qso.is_object()) throw RunFileError("Run file key \"qsos\" holds what is not a QSO");
    // The second counts from the run's start, within the same limit as the inputs, and not from a
    // calendar date.
    run.qsos.push_back({.utcInSeconds = integer(qso, "second", 0, kMaxRunMs / 1000),
                        .runId = run.review.metadata.runId,
                        .stationCallsign = text(qso, "station", kMaxCallChars),
                        .callsign = text(qso, "call", kMaxCallChars),
                        .callsignCorrect = text(qso, "trueCall", kMaxCallChars),
                        .exchange = text(qso, "exchange", kMaxExchangeChars),
                        .exchangeCorrect = text(qso, "trueExchange", kMaxExchangeChars),
                        .exchangeSent = text(qso, "sent", kMaxExchangeChars)});
  }
  return run;
}

}  // namespace voxtrel::contest_run
