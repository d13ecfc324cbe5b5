// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/training_run_review.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "common/bounded_json.h"
#include "common/record_bounds.h"
#include "common/text_parsing.h"
#include "contest_type/qso_duplicates.h"

namespace voxtrel::training {
namespace {

using nlohmann::json;

// Builds the result of one run, adds to it, and carries it to JSON and back. `fromQsos` compares
// the logged QSOs with what was sent, and the two note methods then add what the run's events and
// the check list show; both append, so a second call on the same review would enter the same
// things twice. The small readers at the top check a key's kind and bounds and raise
// `RecordFormatError`. `decode` fills a local review through them, so a caller gets a complete
// review or an exception, not a half-read one.
const json& required(const json& object, const char* key) {
  const auto member = object.find(key);
  if (member == object.end()) throw RecordFormatError(std::string("Review key \"") + key + "\" is missing");
  return *member;
}

// The limit of `kMaxLabelChars` holds for every text read through here, the two date-times
// included. An empty text passes.
std::string requiredText(const json& object, const char* key) {
  const json& value = required(object, key);
  if (!value.is_string()) throw RecordFormatError(std::string("Review key \"") + key + "\" must be text");
  if (!withinChars(value.get_ref<const std::string&>(), kMaxLabelChars))
    throw RecordFormatError(std::string("Review key \"") + key + "\" is too long");
  return value.get<std::string>();
}

// What a number of the review may be: a count of one run, a score (points times multipliers, less
// penalties), or a seed (any integer).
struct Range {
  // Both ends belong to the range.
  std::int64_t least;
  std::int64_t most;
};
// Also used for the run's minutes and the letter style's index, which only have to be non-negative
// and bounded.
constexpr Range kCount{0, kMaxRunCount};
constexpr Range kScore{-kMaxRunCount * kMaxRunCount, kMaxRunCount* kMaxRunCount};
constexpr Range kSeed{INT64_MIN, INT64_MAX};
// A radio's frequency, up to a gigahertz.
constexpr Range kHertz{0, 1'000'000'000};
// A QSO waits at most once for each question asked of it: far fewer than a run's QSOs.
constexpr std::size_t kMaxWaited = 100'000;
// Far more values than any contest's own exchange has.
constexpr std::size_t kMaxExchangeValues = 16;

// A number written with a fraction is refused even when it is whole: 12 passes, 12.0 does not.
std::int64_t integer(const json& value, const char* key, Range range) {
  if (!value.is_number_integer()) throw RecordFormatError(std::string("Review key \"") + key + "\" must be an integer");
  const auto number = value.get<std::int64_t>();
  if (number < range.least || number > range.most)
    throw RecordFormatError(std::string("Review key \"") + key + "\" is out of range");
  return number;
}

std::int64_t requiredInteger(const json& object, const char* key, Range range) {
  return integer(required(object, key), key, range);
}

// None means that the key is absent. A key that is present with null or a text is an error, not a
// missing value.
std::optional<std::int64_t> optionalInteger(const json& object, const char* key, Range range) {
  const auto member = object.find(key);
  if (member == object.end()) return std::nullopt;
  return integer(*member, key, range);
}

// Absent and false come back as different results; the caller decides what absent stands for.
std::optional<bool> optionalBoolean(const json& object, const char* key) {
  const auto member = object.find(key);
  if (member == object.end()) return std::nullopt;
  if (!member->is_boolean()) throw RecordFormatError(std::string("Review key \"") + key + "\" must be true or false");
  return member->get<bool>();
}

UtcTime requiredTime(const json& object, const char* key) {
  const std::string text = requiredText(object, key);
  const auto time = parseIsoDateTime(text);
  if (!time) throw RecordFormatError(std::string("Review key \"") + key + "\" is not a date-time: " + text);
  return *time;
}

}  // namespace

TrainingRunReview TrainingRunReview::fromQsos(std::string endReason, TrainingRunMetadata metadata,
                                              const std::vector<db::QsoTableData>& rows, std::int64_t score,
                                              std::int64_t checkedScore, UtcTime endedAt) {
  // Every count below except `duplicateCount` is taken over the unique QSOs. With 10 rows of which
  // 8 are kept, `qsoCount` is 8 and `duplicateCount` is 2.
  const auto unique = contest_type::uniqueQsos(rows);
  // Both scores are taken as given, not worked out from the rows. The behaviours, assisted results
  // and band figures start empty.
  TrainingRunReview review{.metadata = std::move(metadata),
                           .endedAt = endedAt,
                           .qsoCount = static_cast<std::int64_t>(unique.size()),
                           .score = score,
                           .checkedScore = checkedScore,
                           .duplicateCount = static_cast<std::int64_t>(rows.size() - unique.size()),
                           .endReason = std::move(endReason)};
  for (const auto& qso : unique) {
    const bool callsignRight = qso.callsign == qso.callsignCorrect;
    // Both comparisons are of the exact text, so a logged "014" does not match a sent "14".
    const bool exchangeRight = qso.exchange == qso.exchangeCorrect;
    // A QSO wrong in both parts counts in both error figures, so the three counts can add up to
    // more than `qsoCount`. Of 8 QSOs, one with a wrong call and another with both parts wrong
    // give 6 correct, 2 callsign errors and 1 exchange error.
    if (callsignRight && exchangeRight) ++review.correctCount;
    if (!callsignRight) ++review.callsignErrors;
    if (!exchangeRight) ++review.exchangeErrors;
  }
  return review;
}

double qsosPerHour(std::int64_t qsos, std::int64_t wholeSeconds) {
  // A run of less than a second has no rate; this also keeps the division away from zero. For
  // comparison, 20 QSOs in 1800 seconds give 40.0.
  if (wholeSeconds < 1) return 0.0;
  return static_cast<double>(qsos) * 3600.0 / static_cast<double>(wholeSeconds);
}

double TrainingRunReview::qsosPerHour() const {
  // The division turns microseconds into whole seconds and drops the rest. The `training::` is
  // needed because the member of the same name hides the free function here.
  return training::qsosPerHour(qsoCount, duration().count() / 1'000'000);
}

void TrainingRunReview::noteCallerBehaviours(const std::vector<TrainingRunEvent>& events) {
  for (const auto& event : events) {
    // The list holds events of other kinds too; those whose type names no behaviour are passed
    // over.
    const auto behaviour = callerBehaviourFromId(event.type);
    if (!behaviour) continue;
    // The count is kept under the type's text, which is also the key in the record, and starts
    // from zero at the first event of its kind.
    ++callerBehaviours[event.type];
    // These three are the questions that leave a QSO waiting for the operator. Each question makes
    // its own entry, so a caller who asked twice is listed twice.
    if (*behaviour == CallerBehaviour::askedAgain || *behaviour == CallerBehaviour::askedNumber ||
        *behaviour == CallerBehaviour::askedYourCall)
      waited.push_back({.call = event.callsign, .question = *behaviour});
  }
}

// Gives each row at most one result, the first that fits: a wrong call, then a pre-fill left
// wrong, then a right call the check list lacks. The rows are taken as they come, with duplicates
// not filtered out.
void TrainingRunReview::noteAssistedResults(const std::vector<db::QsoTableData>& rows,
                                            const std::vector<TrainingRunEvent>& events,
                                            const std::function<bool(std::string_view call)>& inCheckList) {
  auto sameValues = [](std::string_view a, std::string_view b) { return splitWords(a) == splitWords(b); };
  // He logged what the pre-fill filled in, wrong where it was: the places it left empty (the serial's) are
  // his own, right or wrong.
  auto leftPreFillWrong = [&](std::string_view logged, std::string_view filled, std::string_view truth) {
    // Split at single spaces so that an empty place keeps its position. A pre-fill of "59 " has
    // two places, "59" and an empty one for the operator to fill.
    const auto places = splitText(filled, ' ');
    const auto values = splitWords(logged);
    const auto sent = splitWords(truth);
    // With different numbers of values the places cannot be lined up, so the whole text decides:
    // left as filled, and not what was sent.
    if (values.size() != places.size() || sent.size() != places.size())
      return sameValues(logged, filled) && !sameValues(logged, truth);
    bool wrong = false;
    for (std::size_t at = 0; at < places.size(); ++at) {
      // An empty place says nothing about the pre-fill. Filled "59 ", logged "59 15" and sent "59
      // 14" is therefore the operator's own mistake, and the result is false.
      if (places[at].empty()) continue;
      // One changed value is enough to show that the pre-fill was not left as it was. Filled "59
      // 14" and logged "59 15" gives false whatever was sent; logged "59 14" when "59 15" was sent
      // gives true.
      if (values[at] != places[at]) return false;
      wrong = wrong || values[at] != sent[at];
    }
    return wrong;
  };
  // The pointers refer into `events`, which outlives this map. Within a call the events keep their
  // order in the list.
  std::map<std::string, std::vector<const TrainingRunEvent*>, std::less<>> preFillsOf;
  for (const auto& event : events) {
    if (event.type == kPreFilledEvent) preFillsOf[event.callsign].push_back(&event);
  }
  for (const auto& row : rows) {
    // The pre-fill he had for the call he logged: the last one before the QSO's second was over.
    const TrainingRunEvent* preFill = nullptr;
    if (const auto filled = preFillsOf.find(row.callsign); filled != preFillsOf.end()) {
      for (const auto* event : filled->second) {
        // A QSO in second 65 has the limit 66000 ms: a pre-fill at 65400 counts, one at 66000 does
        // not. The last match in list order wins, so the events have to be in time order, and
        // `utcInSeconds` has to count on the same clock as `elapsedMs`.
        if (event->elapsedMs < (row.utcInSeconds + 1) * 1000) preFill = event;
      }
    }
    AssistedResult result{.call = row.callsign, .trueCall = row.callsignCorrect};
    if (row.callsign != row.callsignCorrect) {
      // The check window is held to account only if it offers the wrong call and lacks the true
      // one. Any other wrong call gets no result, and its pre-fill is not looked at either.
      if (!inCheckList(row.callsign) || inCheckList(row.callsignCorrect)) continue;
      result.outcome = AssistedOutcome::typedFromCheckWindow;
    } else if (preFill && leftPreFillWrong(row.exchange, preFill->exchange, row.exchangeCorrect)) {
      // This comes before the test for a unique call, so a call missing from the check list whose
      // pre-fill was left wrong is listed for the pre-fill alone.
      result.outcome = AssistedOutcome::preFillLeftWrong;
    } else if (!inCheckList(row.callsignCorrect)) {
      // "Right" refers to the call; the exchange may still be wrong.
      result.outcome = AssistedOutcome::uniqueAndRight;
    } else {
      continue;
    }
    assistedResults.push_back(std::move(result));
  }
}

std::string TrainingRunReview::encode() const {
  // An ordered object keeps the keys in the order they are set here, so moving a line changes the
  // text of the record.
  nlohmann::ordered_json json;
  json["runId"] = metadata.runId;
  json["contestId"] = metadata.choices.contestId;
  json["contestName"] = metadata.contestName;
  if (!metadata.band.empty()) json["band"] = metadata.band;
  json["modeId"] = metadata.choices.modeId;
  json["difficultyId"] = metadata.choices.difficultyId;
  json["questionSeed"] = metadata.questionSeed;
  json["audioSeed"] = metadata.audioSeed;
  // Only when on: a run without it keeps the record it always had.
  if (metadata.choices.onAirSound) json["onAirSound"] = true;
  if (metadata.choices.worldVoices) json["worldVoices"] = true;
  if (metadata.choices.lifelikeCallers) json["lifelikeCallers"] = true;
  if (metadata.choices.wholeBand) json["wholeBand"] = true;
  if (metadata.choices.assisted) json["assisted"] = true;
  if (!metadata.challenge.empty()) json["challenge"] = metadata.challenge;
  // The drill's own text is parsed again so that it is nested as an object, not as a quoted
  // string. `decode` turns it back into text for `decodeDrill`.
  if (metadata.drill) json["drill"] = nlohmann::ordered_json::parse(encodeDrill(*metadata.drill));
  if (!metadata.replayOf.empty()) json["replayOf"] = metadata.replayOf;
  if (const auto& read = metadata.settings) {
    // A braced list of pairs that each begin with a text becomes a JSON object, here and in the
    // lists below.
    json["settings"] = {{"minutes", read->minutes},
                        {"stationCallsign", read->stationCallsign},
                        {"stationExchange", read->stationExchange},
                        {"phonicType", read->phonicType}};
    // Only when so: the records of runs without them read as they always did.
    if (read->ownCallFiles) json["settings"]["ownCallFiles"] = true;
  }
  json["appVersion"] = metadata.appVersion;
  json["startedAt"] = formatUtcTimestamp(metadata.startedAt);
  json["endedAt"] = formatUtcTimestamp(endedAt);
  json["qsoCount"] = qsoCount;
  json["correctCount"] = correctCount;
  json["callsignErrors"] = callsignErrors;
  json["exchangeErrors"] = exchangeErrors;
  json["score"] = score;
  // Tests whether a checked score was kept, so a score of 0 is written too.
  if (checkedScore) json["checkedScore"] = *checkedScore;
  json["duplicateCount"] = duplicateCount;
  json["endReason"] = endReason;
  if (!callerBehaviours.empty()) json["callerBehaviours"] = callerBehaviours;
  // An empty list is left out, and `decode` reads a missing one as empty.
  if (!waited.empty()) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& qso : waited) list.push_back({{"call", qso.call}, {"for", id(qso.question)}});
    json["waited"] = std::move(list);
  }
  if (!assistedResults.empty()) {
    auto list = nlohmann::ordered_json::array();
    for (const auto& qso : assistedResults)
      list.push_back({{"call", qso.call}, {"trueCall", qso.trueCall}, {"result", id(qso.outcome)}});
    json["assistedResults"] = std::move(list);
  }
  if (bandRun) {
    // Made an array from the start, so that an empty band map is written as `[]`. `decode`
    // requires an array here and would refuse null.
    auto stations = nlohmann::ordered_json::array();
    for (const auto& station : bandRun->bandMap)
      stations.push_back({{"hz", station.hz}, {"call", station.call}, {"kind", station.kind}});
    json["bandRun"] = {{"stationsHeard", bandRun->stationsHeard},
                       {"heardNotCalled", bandRun->heardNotCalled},
                       {"pileupCalls", bandRun->pileupCalls},
                       {"pileupCallsAnswered", bandRun->pileupCallsAnswered},
                       {"pileupCallsToAnother", bandRun->pileupCallsToAnother},
                       {"pileupCallsUnheard", bandRun->pileupCallsUnheard},
                       {"bustedSpotsLogged", bandRun->bustedSpotsLogged},
                       {"bandMap", std::move(stations)}};
  }
  return json.dump();
}

TrainingRunReview TrainingRunReview::decode(std::string_view text) {
  const json object = parseBoundedJson(text);
  if (object.is_discarded() || !object.is_object()) throw RecordFormatError("A review must be a JSON object");
  // A single "seed" stands in for whichever of the two seeds is missing: "seed" 7 with "audioSeed"
  // 9 gives 7 for the questions and 9 for the audio. With none of the three, both are 0.
  const std::int64_t seed = optionalInteger(object, "seed", kSeed).value_or(0);
  TrainingRunReview review;
  // Read in the order the keys are written, so that the first fault is the one named.
  TrainingRunMetadata& run = review.metadata;
  run.runId = requiredText(object, "runId");
  run.choices.contestId = requiredText(object, "contestId");
  run.contestName = requiredText(object, "contestName");
  run.choices.modeId = requiredText(object, "modeId");
  run.choices.difficultyId = requiredText(object, "difficultyId");
  run.questionSeed = optionalInteger(object, "questionSeed", kSeed).value_or(seed);
  run.audioSeed = optionalInteger(object, "audioSeed", kSeed).value_or(seed);
  run.choices.onAirSound = optionalBoolean(object, "onAirSound").value_or(false);
  run.choices.worldVoices = optionalBoolean(object, "worldVoices").value_or(false);
  run.choices.lifelikeCallers = optionalBoolean(object, "lifelikeCallers").value_or(false);
  run.choices.wholeBand = optionalBoolean(object, "wholeBand").value_or(false);
  run.choices.assisted = optionalBoolean(object, "assisted").value_or(false);
  // Asking for the key first lets it be absent, while a value that is there still has to be a text
  // within bounds.
  run.appVersion = object.contains("appVersion") ? requiredText(object, "appVersion") : std::string();
  run.startedAt = requiredTime(object, "startedAt");
  if (object.contains("band")) review.metadata.band = requiredText(object, "band");
  if (object.contains("challenge")) review.metadata.challenge = requiredText(object, "challenge");
  if (object.contains("replayOf")) review.metadata.replayOf = requiredText(object, "replayOf");
  if (const auto drill = object.find("drill"); drill != object.end())
    review.metadata.drill = decodeDrill(drill->dump());
  if (const auto read = object.find("settings"); read != object.end()) {
    if (!read->is_object()) throw RecordFormatError("Review key \"settings\" has the wrong type");
    // The settings may be missing as a whole, but once there they need their minutes, call, letter
    // style and exchange values.
    RunSettings settings{.minutes = requiredInteger(*read, "minutes", kCount),
                         .stationCallsign = requiredText(*read, "stationCallsign"),
                         .phonicType = requiredInteger(*read, "phonicType", kCount)};
    const auto exchange = read->find("stationExchange");
    // An empty object is accepted; a missing one is not.
    if (exchange == read->end() || !exchange->is_object() || exchange->size() > kMaxExchangeValues)
      throw RecordFormatError("Review key \"settings\" has no exchange values");
    for (const auto& [key, value] : exchange->items()) {
      // The kind is tested first because `get_ref` raises the JSON library's own error for
      // anything but a text, not a `RecordFormatError`.
      if (!value.is_string() || !withinChars(key, kMaxLabelChars) ||
          !withinChars(value.get_ref<const std::string&>(), kMaxExchangeChars))
        throw RecordFormatError("Review key \"settings\" holds what is not an exchange value");
      settings.stationExchange[key] = value.get<std::string>();
    }
    // Absent means false, since `encode` writes the key only when it is true.
    if (const auto own = read->find("ownCallFiles"); own != read->end()) {
      if (!own->is_boolean()) throw RecordFormatError("Review key \"ownCallFiles\" is not true or false");
      settings.ownCallFiles = own->get<bool>();
    }
    review.metadata.settings = std::move(settings);
  }
  review.endedAt = requiredTime(object, "endedAt");
  review.qsoCount = requiredInteger(object, "qsoCount", kCount);
  review.correctCount = requiredInteger(object, "correctCount", kCount);
  review.callsignErrors = requiredInteger(object, "callsignErrors", kCount);
  review.exchangeErrors = requiredInteger(object, "exchangeErrors", kCount);
  review.score = requiredInteger(object, "score", kScore);
  // Stays none when absent, so that a score that was not kept is not taken for a checked score of
  // 0.
  review.checkedScore = optionalInteger(object, "checkedScore", kScore);
  review.duplicateCount = optionalInteger(object, "duplicateCount", kCount).value_or(0);
  review.endReason = object.contains("endReason") ? requiredText(object, "endReason") : std::string("stopped");
  if (const auto behaviours = object.find("callerBehaviours"); behaviours != object.end()) {
    if (!behaviours->is_object()) throw RecordFormatError("Review key \"callerBehaviours\" has the wrong type");
    for (const auto& [type, count] : behaviours->items()) {
      // A negative count is refused by its kind. The limit is compared unsigned, before the
      // conversion to a signed number, so a huge value cannot turn negative and slip under it. One
      // unknown behaviour refuses the whole review.
      if (!callerBehaviourFromId(type) || !count.is_number_unsigned() ||
          count.get<std::uint64_t>() > static_cast<std::uint64_t>(kCount.most))
        throw RecordFormatError("Review key \"callerBehaviours\" holds what no caller did");
      review.callerBehaviours[type] = count.get<std::int64_t>();
    }
  }
  if (const auto waited = object.find("waited"); waited != object.end()) {
    // The size is limited before any entry is copied.
    if (!waited->is_array() || waited->size() > kMaxWaited)
      throw RecordFormatError("Review key \"waited\" is not a list of QSOs");
    for (const auto& qso : *waited) {
      // The order of these tests matters: a key may be looked up with `[]` only in an object, and
      // in a constant one only when it is there.
      const auto question = qso.is_object() && qso.contains("for") && qso["for"].is_string()
                                ? callerBehaviourFromId(qso["for"].get<std::string>())
                                : std::nullopt;
      // An entry that is not an object has no question, so the chain ends before `contains` and
      // `[]` are reached.
      if (!question || !qso.contains("call") || !qso["call"].is_string() ||
          !withinChars(qso["call"].get<std::string>(), kMaxCallChars))
        throw RecordFormatError("Review key \"waited\" holds something that is not a QSO that waited");
      review.waited.push_back({.call = qso["call"].get<std::string>(), .question = *question});
    }
  }
  if (const auto assisted = object.find("assistedResults"); assisted != object.end()) {
    if (!assisted->is_array() || assisted->size() > kMaxWaited)
      throw RecordFormatError("Review key \"assistedResults\" is not a list of QSOs");
    auto callIn = [](const json& qso, const char* key) {
      return qso.contains(key) && qso[key].is_string() && withinChars(qso[key].get<std::string>(), kMaxCallChars);
    };
    for (const auto& qso : *assisted) {
      const auto outcome = qso.is_object() && qso.contains("result") && qso["result"].is_string()
                               ? assistedOutcomeFromId(qso["result"].get<std::string>())
                               : std::nullopt;
      // `callIn` takes its entry to be an object, which a known outcome has already shown; the
      // outcome has to stay first in this chain.
      if (!outcome || !callIn(qso, "call") || !callIn(qso, "trueCall"))
        throw RecordFormatError("Review key \"assistedResults\" holds something that is not an assisted QSO");
      review.assistedResults.push_back({.call = qso["call"].get<std::string>(),
                                        .trueCall = qso["trueCall"].get<std::string>(),
                                        .outcome = *outcome});
    }
  }
  if (const auto band = object.find("bandRun"); band != object.end()) {
    if (!band->is_object()) throw RecordFormatError("Review key \"bandRun\" has the wrong type");
    // The initializers run in the order written, so with several bad figures the first of them is
    // the one named.
    BandRunReview figures{.stationsHeard = requiredInteger(*band, "stationsHeard", kCount),
                          .heardNotCalled = requiredInteger(*band, "heardNotCalled", kCount),
                          .pileupCalls = requiredInteger(*band, "pileupCalls", kCount),
                          .pileupCallsAnswered = requiredInteger(*band, "pileupCallsAnswered", kCount),
                          .pileupCallsToAnother = requiredInteger(*band, "pileupCallsToAnother", kCount),
                          .pileupCallsUnheard = requiredInteger(*band, "pileupCallsUnheard", kCount),
                          .bustedSpotsLogged = requiredInteger(*band, "bustedSpotsLogged", kCount)};
    // Required within "bandRun" even when no station was on the map.
    const json& stations = required(*band, "bandMap");
    if (!stations.is_array() || stations.size() > kMaxWaited)
      throw RecordFormatError("Review key \"bandMap\" is not a list of stations");
    for (const auto& station : stations) {
      if (!station.is_object()) throw RecordFormatError("Review key \"bandMap\" holds what is not a station");
      const std::string call = requiredText(station, "call");
      // A second limit, the one for calls, on top of the label limit `requiredText` has applied.
      if (!withinChars(call, kMaxCallChars)) throw RecordFormatError("Review key \"bandMap\" holds a call too long");
      figures.bandMap.push_back(
          {.hz = requiredInteger(station, "hz", kHertz), .call = call, .kind = requiredText(station, "kind")});
    }
    review.bandRun = std::move(figures);
  }
  return review;
}

}  // namespace voxtrel::training
