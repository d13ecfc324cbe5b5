// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/app_settings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "common/bounded_json.h"
#include "logging/log.h"
#include "settings/setting_keys.h"

namespace voxtrel::settings {
namespace {

using namespace keys;

// Gives typed access to the settings in a preferences store, turning whatever is stored into the
// kind a caller expects or into that setting's default. Getters other than the station exchange's
// go through _read, which takes a value of the right kind or a convertible number, and otherwise
// reports the key and answers nothing, leaving the default to the getter. Writes change the store
// first and notify listeners second, so a listener that reads back sees the new value. The session
// history has a path of its own, because it may be stored in a form the store can only return as
// JSON text.
template <class T>
constexpr const char* kindName() {
  if constexpr (std::is_same_v<T, bool>) return "a boolean";
  if constexpr (std::is_same_v<T, std::int64_t>) return "an integer";
  if constexpr (std::is_same_v<T, double>) return "a real number";
  if constexpr (std::is_same_v<T, std::string>) return "a text";
  // Reached for the list of texts, the one alternative left. A kind added to the variant would be
  // called a list too until it gets a line above.
  return "a list of texts";
}

const char* storedKindName(const platform::PreferenceValue& value) {
  // The visitor sees each alternative as a const reference; without the decay no comparison in
  // kindName would match and every value would be called a list.
  return std::visit([](const auto& v) { return kindName<std::decay_t<decltype(v)>>(); }, value);
}

// A hand edit writes 1 for 1.0 and 3.0 for 3: a number of the other numeric kind is read as meant when
// it converts exactly.
template <class T>
std::optional<T> exactNumber(const platform::PreferenceValue& value) {
  constexpr double kExactIntegerLimit = 9007199254740992.0;  // 2^53: every integer up to it is a double
  if constexpr (std::is_same_v<T, double>) {
    if (const auto* integer = std::get_if<std::int64_t>(&value)) {
      const auto converted = static_cast<double>(*integer);
      if (std::abs(converted) <= kExactIntegerLimit) return converted;
    }
  } else if constexpr (std::is_same_v<T, std::int64_t>) {
    if (const auto* real = std::get_if<double>(&value)) {
      // 3.0 passes and 3.5 does not, since its truncation is 3. The bound also keeps the cast
      // below within the range of a 64-bit integer, outside which its result is undefined.
      if (std::isfinite(*real) && std::trunc(*real) == *real && std::abs(*real) <= kExactIntegerLimit) {
        return static_cast<std::int64_t>(*real);
      }
    }
  }
  // For a boolean, a text or a list neither branch is compiled and this is the whole function,
  // which lets _read call it for every kind.
  return std::nullopt;
}

// The kind each key holds, as the index of its alternative in a preference value.
template <class T>
std::size_t kindIndex() {
  // Follows the order of the variant's alternatives: boolean 0, integer 1, real 2, text 3, list 4.
  return platform::PreferenceValue(std::in_place_type<T>).index();
}

// Must agree with the type each getter hands to _read. A key left out here is never listed by
// keysReadAsDefault, and one given the wrong kind would be listed although its getter reads it
// well.
std::optional<std::size_t> expectedKindOf(std::string_view key) {
  static const std::map<std::string_view, std::size_t> fixed{
      {kContestId, kindIndex<std::string>()},
      {kContestMode, kindIndex<std::string>()},
      {kDifficulty, kindIndex<std::string>()},
      {kPhonicType, kindIndex<std::int64_t>()},
      {kContestDuration, kindIndex<std::int64_t>()},
      {kStationCallsign, kindIndex<std::string>()},
      {kQuestionSeed, kindIndex<std::int64_t>()},
      {kAudioSeed, kindIndex<std::int64_t>()},
      {kLockQuestionSeed, kindIndex<bool>()},
      {kLockAudioSeed, kindIndex<bool>()},
      {kPendingQuestionSeed, kindIndex<std::int64_t>()},
      {kPendingAudioSeed, kindIndex<std::int64_t>()},
      {kPendingReplayRunId, kindIndex<std::string>()},
      {kPendingChallenge, kindIndex<std::string>()},
      {kVerboseLogging, kindIndex<bool>()},
      {kAudioVolume, kindIndex<double>()},
      {kSessionHistory, kindIndex<std::vector<std::string>>()},
      {kOnAirSound, kindIndex<bool>()},
      {kWorldVoices, kindIndex<bool>()},
      {kLifelikeCallers, kindIndex<bool>()},
      {kWholeBand, kindIndex<bool>()},
      {kAssisted, kindIndex<bool>()},
      {kPendingDrill, kindIndex<std::string>()},
      {kWindowX, kindIndex<std::int64_t>()},
      {kWindowY, kindIndex<std::int64_t>()},
      {kWindowWidth, kindIndex<std::int64_t>()},
      {kWindowHeight, kindIndex<std::int64_t>()},
      {kWindowMaximized, kindIndex<bool>()},
  };
  if (const auto found = fixed.find(key); found != fixed.end()) return found->second;
  // These keys end in a contest or action id, so they cannot be listed in advance and the prefix
  // decides.
  if (key.starts_with(kStationExchangePrefix) || key.starts_with(kKeyBindingPrefix)) return kindIndex<std::string>();
  return std::nullopt;
}

// Mirrors what _read accepts, and the two have to change together. A volume stored as the integer
// 1 has index 1 where 2 is expected, yet converts to 1.0 and so counts as read.
bool readsAsMeant(const platform::PreferenceValue& value, std::size_t expected) {
  if (value.index() == expected) return true;
  if (expected == kindIndex<double>()) return exactNumber<double>(value).has_value();
  if (expected == kindIndex<std::int64_t>()) return exactNumber<std::int64_t>(value).has_value();
  return false;
}

// The size follows the variant but the order is kept by hand: keysReadAsDefault looks names up by
// kindIndex, so they must stand in the variant's order.
constexpr std::array<const char*, std::variant_size_v<platform::PreferenceValue>> kKindNames{
    kindName<bool>(), kindName<std::int64_t>(), kindName<double>(), kindName<std::string>(),
    kindName<std::vector<std::string>>()};

// The history's entries as stored: its texts, or what a history stored otherwise holds (as one text, or a
// list holding something that is not text), read as the entries it holds.
nlohmann::json historyEntries(std::optional<std::vector<std::string>> texts,
                              const std::function<std::optional<std::string>()>& storedOtherwise) {
  if (texts) return nlohmann::json(std::move(*texts));
  // Asked only when there is no list of texts, so an ordinary history costs no second lookup.
  auto text = storedOtherwise();
  if (!text) return nlohmann::json::array();
  auto list = parseBoundedJson(*text);
  // Text that parses to something other than a list is itself the one entry: a lone review stored
  // as text becomes a list holding that text.
  if (!list.is_array()) return nlohmann::json::array({std::move(*text)});
  return list;
}

}  // namespace

template <class T>
std::optional<T> AppSettings::_read(std::string_view key) const {
  auto value = _store.get(key);
  if (!value) return std::nullopt;
  // The store returned a copy, so its content can be moved out rather than copied again.
  if (auto* typed = std::get_if<T>(&*value)) return std::move(*typed);
  // Tried before the report, so a hand-edited number that converts causes no warning.
  if (auto converted = exactNumber<T>(*value)) return converted;
  // A value of another kind (a hand edit, a later version) reads as the key's default and stays stored
  // until the key is written again: a setting must never lock the user out.
  _reportWrongKind(key, *value, kindName<T>());
  return std::nullopt;
}

void AppSettings::_reportWrongKind(std::string_view key, const platform::PreferenceValue& stored,
                                   const char* expected) const {
  // The insertion tells whether the key is new; a getter called many times does not repeat the
  // warning for a key already recorded.
  if (!_reportedWrongKinds.emplace(key).second) return;
  // The kinds, never the value: a hand-edited file may hold anything.
  logging::log().warn(
      "setting of the wrong kind read as its default", "settings",
      {.fields = {{"key", std::string(key)}, {"stored", storedKindName(stored)}, {"expected", expected}}});
}

// Checks the stored keys without waiting for their getters to run. It shares the record of
// reported keys with _read, so a key found here is not logged again when it is read.
std::vector<std::string> AppSettings::keysReadAsDefault() const {
  std::vector<std::string> reset;
  for (const auto& key : _store.keys()) {
    const auto expected = expectedKindOf(key);
    const auto value = _store.get(key);
    // Passes over keys this code has no kind for, keys without a value, and values that _read
    // would accept.
    if (!expected || !value || readsAsMeant(*value, *expected)) continue;
    _reportWrongKind(key, *value, kKindNames.at(*expected));
    reset.push_back(key);
  }
  // The store promises no order for its keys; sorting makes the answer the same from call to call.
  std::sort(reset.begin(), reset.end());
  return reset;
}

std::string AppSettings::contestId() const { return _read<std::string>(kContestId).value_or("CQ-WPX"); }
void AppSettings::setContestId(const std::string& contestId) { _write(kContestId, contestId); }

std::string AppSettings::contestModeId() const { return _read<std::string>(kContestMode).value_or("run"); }
// Interprets the id that contestModeId returns as stored, so both share the default "run".
training::TrainingMode AppSettings::contestMode() const { return training::trainingModeFromId(contestModeId()); }
void AppSettings::setContestModeId(const std::string& modeId) { _write(kContestMode, modeId); }

training::TrainingDifficulty AppSettings::difficulty() const {
  // The optional is passed on as it is, which leaves the choice for a missing difficulty to the
  // conversion.
  return training::trainingDifficultyFromId(_read<std::string>(kDifficulty));
}
void AppSettings::setDifficulty(training::TrainingDifficulty difficulty) {
  _write(kDifficulty, std::string(training::id(difficulty)));
}

audio::PhonicType AppSettings::phonicType() const {
  return audio::phonicTypeFromIndex(_read<std::int64_t>(kPhonicType).value_or(0));
}
void AppSettings::setPhonicType(audio::PhonicType type) { _write(kPhonicType, audio::index(type)); }

std::int64_t AppSettings::contestDuration() const {
  // The cap is applied on reading as well as on writing, because a hand-edited file does not pass
  // through the setter.
  return std::min(_read<std::int64_t>(kContestDuration).value_or(kDefaultContestDuration), kMaxContestDuration);
}
void AppSettings::setContestDuration(std::int64_t minutes) {
  _write(kContestDuration, std::min(minutes, kMaxContestDuration));
}

std::string AppSettings::stationCallsign() const { return _read<std::string>(kStationCallsign).value_or(""); }
void AppSettings::setStationCallsign(const std::string& callsign) { _write(kStationCallsign, callsign); }

contest_type::StationExchangeConfig AppSettings::stationExchangeConfig(const std::string& contestId) const {
  const auto stored = _store.get(std::string(kStationExchangePrefix) + contestId);
  // Points into the local copy, which therefore has to stay alive until decode is done. This read
  // bypasses _read, so a value that is not text gives an empty configuration without a warning.
  const auto* text = stored ? std::get_if<std::string>(&*stored) : nullptr;
  if (text == nullptr) return {};
  return contest_type::StationExchangeConfig::decode(*text);
}

void AppSettings::setStationExchangeValue(const std::string& contestId, const std::string& fieldKey,
                                          std::string_view value) {
  // All fields of a contest share one stored text, so changing one means decoding the text,
  // replacing that field and writing the whole back.
  const auto config = stationExchangeConfig(contestId).withValue(fieldKey, value);
  _write(std::string(kStationExchangePrefix) + contestId, config.encode());
}

std::optional<std::string> AppSettings::keyBinding(std::string_view actionId) const {
  return _read<std::string>(std::string(kKeyBindingPrefix) + std::string(actionId));
}
void AppSettings::setKeyBindings(const std::vector<std::pair<std::string, std::string>>& bindings) {
  std::vector<std::pair<std::string, platform::PreferenceValue>> values;
  for (const auto& [actionId, key] : bindings) values.emplace_back(std::string(kKeyBindingPrefix) + actionId, key);
  // Passed as a copy because the loop below still needs the keys. Listeners are told only after
  // all bindings are stored, so the first one called already sees the complete set.
  _store.setAll(values);
  for (const auto& [key, value] : values) _changes.notify(key);
}

std::optional<platform::WindowState> AppSettings::windowState() const {
  const auto x = _read<std::int64_t>(kWindowX);
  const auto y = _read<std::int64_t>(kWindowY);
  const auto width = _read<std::int64_t>(kWindowWidth);
  const auto height = _read<std::int64_t>(kWindowHeight);
  // A frame with any part missing or unreadable counts as none; the maximised flag alone may be
  // absent.
  if (!x || !y || !width || !height) return std::nullopt;
  // Far beyond any screen: a hand-edited number must not overflow the window system's.
  static constexpr std::int64_t kLimit = 1 << 20;
  // An x of 3000000000 becomes 1048576, which fits an int, while -1920 stays as it is, since a
  // monitor may lie left of the origin.
  auto coordinate = [](std::int64_t value) { return static_cast<int>(std::clamp(value, -kLimit, kLimit)); };
  return platform::WindowState{
      .frame = {.x = coordinate(*x), .y = coordinate(*y), .width = coordinate(*width), .height = coordinate(*height)},
      .maximized = _read<bool>(kWindowMaximized).value_or(false)};
}

void AppSettings::setWindowState(const platform::WindowState& state) {
  const std::vector<std::pair<std::string, platform::PreferenceValue>> values{
      {std::string(kWindowX), std::int64_t{state.frame.x}},
      {std::string(kWindowY), std::int64_t{state.frame.y}},
      {std::string(kWindowWidth), std::int64_t{state.frame.width}},
      {std::string(kWindowHeight), std::int64_t{state.frame.height}},
      {std::string(kWindowMaximized), state.maximized}};
  // Stored in one step, so that a kill cannot leave the new position on disk beside the old size.
  _store.setAll(values);
  for (const auto& [key, value] : values) _changes.notify(key);
}

// No value is stored as a missing key rather than as a reserved number, so 0 and negative numbers
// remain ordinary values.
void AppSettings::_setOptionalInt(std::string_view key, std::optional<std::int64_t> value) {
  if (value) {
    _write(key, *value);
  } else {
    _erase(key);
  }
}

std::optional<std::int64_t> AppSettings::questionSeed() const { return _read<std::int64_t>(kQuestionSeed); }
void AppSettings::setQuestionSeed(std::optional<std::int64_t> seed) { _setOptionalInt(kQuestionSeed, seed); }
std::optional<std::int64_t> AppSettings::audioSeed() const { return _read<std::int64_t>(kAudioSeed); }
void AppSettings::setAudioSeed(std::optional<std::int64_t> seed) { _setOptionalInt(kAudioSeed, seed); }
bool AppSettings::lockQuestionSeed() const { return _read<bool>(kLockQuestionSeed).value_or(false); }
void AppSettings::setLockQuestionSeed(bool locked) { _write(kLockQuestionSeed, locked); }
bool AppSettings::lockAudioSeed() const { return _read<bool>(kLockAudioSeed).value_or(false); }
void AppSettings::setLockAudioSeed(bool locked) { _write(kLockAudioSeed, locked); }
bool AppSettings::onAirSound() const { return _read<bool>(kOnAirSound).value_or(false); }
void AppSettings::setOnAirSound(bool on) { _write(kOnAirSound, on); }

bool AppSettings::worldVoices() const { return _read<bool>(kWorldVoices).value_or(false); }
void AppSettings::setWorldVoices(bool on) { _write(kWorldVoices, on); }
bool AppSettings::lifelikeCallers() const { return _read<bool>(kLifelikeCallers).value_or(false); }
void AppSettings::setLifelikeCallers(bool on) { _write(kLifelikeCallers, on); }
bool AppSettings::wholeBand() const { return _read<bool>(kWholeBand).value_or(false); }
void AppSettings::setWholeBand(bool on) { _write(kWholeBand, on); }
bool AppSettings::assisted() const { return _read<bool>(kAssisted).value_or(false); }
void AppSettings::setAssisted(bool on) { _write(kAssisted, on); }

training::RunChoices AppSettings::runChoices() const {
  // Mode and difficulty go through their types and back, so the ids given out are those that
  // training::id produces, not the stored texts.
  return {.contestId = contestId(),
          .modeId = std::string(training::id(contestMode())),
          .difficultyId = std::string(training::id(difficulty())),
          .onAirSound = onAirSound(),
          .worldVoices = worldVoices(),
          .lifelikeCallers = lifelikeCallers(),
          .wholeBand = wholeBand(),
          .assisted = assisted()};
}

// Each setter stores and notifies by itself. A listener that calls runChoices on the first notice
// sees the new contest beside the previous values of the rest.
void AppSettings::setRunChoices(const training::RunChoices& choices) {
  setContestId(choices.contestId);
  setContestModeId(choices.modeId);
  setDifficulty(training::trainingDifficultyFromId(choices.difficultyId));
  setOnAirSound(choices.onAirSound);
  setWorldVoices(choices.worldVoices);
  setLifelikeCallers(choices.lifelikeCallers);
  setWholeBand(choices.wholeBand);
  setAssisted(choices.assisted);
}

std::optional<std::int64_t> AppSettings::pendingQuestionSeed() const {
  return _read<std::int64_t>(kPendingQuestionSeed);
}
void AppSettings::setPendingQuestionSeed(std::optional<std::int64_t> seed) {
  _setOptionalInt(kPendingQuestionSeed, seed);
}
std::optional<std::int64_t> AppSettings::pendingAudioSeed() const { return _read<std::int64_t>(kPendingAudioSeed); }
void AppSettings::setPendingAudioSeed(std::optional<std::int64_t> seed) { _setOptionalInt(kPendingAudioSeed, seed); }

std::optional<std::string> AppSettings::pendingChallenge() const { return _read<std::string>(kPendingChallenge); }
// Only an absent value removes the key: an empty text is stored and pendingChallenge returns it as
// present.
void AppSettings::setPendingChallenge(const std::optional<std::string>& week) {
  if (week) {
    _write(kPendingChallenge, *week);
  } else {
    _erase(kPendingChallenge);
  }
}

std::optional<std::string> AppSettings::pendingReplayRunId() const { return _read<std::string>(kPendingReplayRunId); }
void AppSettings::setPendingReplayRunId(const std::optional<std::string>& runId) {
  if (runId) {
    _write(kPendingReplayRunId, *runId);
  } else {
    _erase(kPendingReplayRunId);
  }
}

std::optional<training::DrillFocus> AppSettings::pendingDrill() const {
  const auto text = _read<std::string>(kPendingDrill);
  if (!text) return std::nullopt;
  try {
    // A text of the right kind may still not decode. It then reads as no drill but stays stored,
    // and each further read logs the warning again, unlike a value of the wrong kind. Other
    // exceptions pass through to the caller.
    return training::decodeDrill(*text);
  } catch (const training::RecordFormatError& error) {
    logging::log().warn("pending drill unreadable, none", "settings", {.error = error});
    return std::nullopt;
  }
}
void AppSettings::setPendingDrill(const std::optional<training::DrillFocus>& drill) {
  if (drill) {
    _write(kPendingDrill, training::encodeDrill(*drill));
  } else {
    _erase(kPendingDrill);
  }
}

bool AppSettings::verboseLogging() const { return _read<bool>(kVerboseLogging).value_or(false); }
void AppSettings::setVerboseLogging(bool verbose) {
  _write(kVerboseLogging, verbose);
  // Applies the choice to the running log at once; the getter only reads the stored flag.
  // Listeners have been notified by this point, before the log switches.
  logging::log().setVerbose(verbose);
}

double AppSettings::audioVolume() const { return _read<double>(kAudioVolume).value_or(1.0); }
void AppSettings::setAudioVolume(double volume) {
  _write(kAudioVolume, std::clamp(volume, kMinAudioVolume, kMaxAudioVolume));
}

std::string AppSettings::practiceSeedSummary() const {
  const auto question = questionSeed();
  if (!question) return "";
  const auto audio = audioSeed();
  // Seeds 42 and 7 give "42, audio seed 7"; an audio seed that is absent or also 42 gives "42".
  // Without a question seed the summary is empty, whatever the audio seed.
  if (audio && *audio != *question) return std::to_string(*question) + ", audio seed " + std::to_string(*audio);
  return std::to_string(*question);
}

std::optional<std::string> AppSettings::_sessionHistoryStoredOtherwise() const {
  // A single text is one of the five kinds and comes from the ordinary read; a list with an entry
  // that is not text is none of them, and only unreadableText returns it.
  if (auto text = _read<std::string>(kSessionHistory)) return text;
  return _store.unreadableText(kSessionHistory);
}

// Keeps the stored order, newest first, since saveSessionReview puts each new review at the front.
// Both readers of the history walk this list.
std::vector<std::string> AppSettings::_sessionHistoryTexts() const {
  // An entry that is not text is read as its JSON, which reads as a review if it is one.
  std::vector<std::string> texts;
  for (const auto& entry : historyEntries(_read<std::vector<std::string>>(kSessionHistory),
                                          [this] { return _sessionHistoryStoredOtherwise(); }))
    texts.push_back(entry.is_string() ? entry.get<std::string>() : entry.dump());
  return texts;
}

std::vector<training::TrainingRunReview> AppSettings::sessionHistory() const {
  std::vector<training::TrainingRunReview> reviews;
  // One bad entry costs only itself. Skipping it shifts the later ones, so an index into the
  // result need not be the entry's index in the store.
  for (const auto& text : _sessionHistoryTexts()) {
    try {
      reviews.push_back(training::TrainingRunReview::decode(text));
    } catch (const training::RecordFormatError& error) {
      logging::log().warn("session history entry unreadable, skipped", "settings", {.error = error});
    }
  }
  return reviews;
}

// Holds one flag for each stored entry, in the same order. With the second of three unreadable it
// answers true, false, true, while sessionHistory returns two reviews. It logs nothing, leaving
// the warning to sessionHistory.
std::vector<bool> AppSettings::sessionHistoryReadable() const {
  std::vector<bool> readable;
  for (const auto& text : _sessionHistoryTexts()) {
    try {
      (void)training::TrainingRunReview::decode(text);
      readable.push_back(true);
    } catch (const training::RecordFormatError&) {
      readable.push_back(false);
    }
  }
  return readable;
}

void AppSettings::saveSessionReview(const training::TrainingRunReview& review) {
  // The stored entries are kept as they are, unreadable ones included and those that are not text as the
  // very JSON they are, so that saving never destroys an entry that a later version might read; only the
  // oldest beyond the limit fall off.
  nlohmann::json entries = nlohmann::json::array({review.encode()});
  for (auto& entry : historyEntries(_read<std::vector<std::string>>(kSessionHistory),
                                    [this] { return _sessionHistoryStoredOtherwise(); })) {
    // The new review is already in the list and counts towards the limit: with a limit of 3, the
    // two newest stored entries would be kept.
    if (entries.size() == kSessionHistoryLimit) break;
    entries.push_back(std::move(entry));
  }
  // The conversion to a list of texts throws on any entry that is not text, hence the check.
  // Storing the plain form whenever possible lets the next read succeed without the fallback.
  if (std::all_of(entries.begin(), entries.end(), [](const nlohmann::json& entry) { return entry.is_string(); })) {
    _write(kSessionHistory, entries.get<std::vector<std::string>>());
    return;
  }
  // A preference value cannot hold a mixed list, so it goes in as JSON text and comes back through
  // _sessionHistoryStoredOtherwise.
  _store.setJsonText(std::string(kSessionHistory), entries.dump());
  // This branch does not use _write, so it has to notify by itself.
  _changes.notify(kSessionHistory);
}

// The store must change before the notice, or a listener reading the key back would get the old
// value. Writing an equal value notifies too.
void AppSettings::_write(std::string_view key, platform::PreferenceValue value) {
  _store.set(std::string(key), std::move(value));
  _changes.notify(key);
}

// Notifies even when the key was not stored, so listeners must not take a notice as proof of a
// change.
void AppSettings::_erase(std::string_view key) {
  _store.remove(std::string(key));
  _changes.notify(key);
}

// A listener gets the key alone and reads the value back through a getter. The key may view a
// temporary string, as it does for a station exchange, so a listener that keeps it beyond the call
// must copy it.
async::Subscription AppSettings::watchChanges(std::function<void(std::string_view key)> listener) const {
  return _changes.add(std::move(listener));
}

}  // namespace voxtrel::settings
