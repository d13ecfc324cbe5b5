// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/drill_focus.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "audio/accent_region.h"
#include "common/bounded_json.h"
#include "common/record_bounds.h"
#include "training/training_run_event.h"

namespace voxtrel::training {
namespace {

// Picks what a drill practises from counted mistakes, scores callers against it, words it for a
// reader, and writes and reads it as JSON. `drillFocusFrom` takes its lists in the order given, so
// they need to arrive with the most frequent first. The two limits here serve both sides: they
// stop the picking early and they bound what `decodeDrill` accepts. Reading raises
// `RecordFormatError` when a member breaks these rules.
constexpr std::size_t kMostCharacters = 4;
// Regions, or an older drill's voice sets.
constexpr std::size_t kMostPlaces = 2;
// Capitals, digits and the slash only, so a stored drill with "b" is refused while "B" passes.
constexpr std::string_view kCallCharacters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789/";

// Puts " and " before the last item and a comma before the others; a single item stands alone and
// an empty list gives empty text.
std::string listed(const std::vector<std::string>& items) {
  std::string text;
  for (std::size_t k = 0; k < items.size(); ++k) {
    if (k > 0) text += k + 1 == items.size() ? " and " : ", ";
    text += items[k];
  }
  return text;
}

// A drill's regions or voice sets: a list of at most two short names.
std::vector<std::string> placesOf(const nlohmann::json& json, const char* member, const char* what) {
  std::vector<std::string> places;
  const auto found = json.find(member);
  // A missing member reads as an empty list, because `encodeDrill` leaves empty lists out.
  if (found == json.end()) return places;
  if (!found->is_array() || found->size() > kMostPlaces)
    throw RecordFormatError(std::string("A drill's ") + what + " must be a list of at most two");
  for (const auto& place : *found) {
    // The kind is tested first, since `get_ref` throws the JSON library's own exception on a value
    // that is not a string.
    if (!place.is_string() || !withinChars(place.get_ref<const std::string&>(), kMaxLabelChars))
      throw RecordFormatError(std::string("A drill's ") + what + " must be names");
    places.push_back(place.get<std::string>());
  }
  return places;
}

}  // namespace

std::optional<DrillFocus> drillFocusFrom(const std::vector<Confusion>& confusions,
                                         const std::vector<ConfusionGroup>& groups) {
  DrillFocus drill;
  for (const auto& confusion : confusions) {
    // An extra character has an empty truth and is passed over. B typed as D and B typed as P both
    // have the truth B, which is taken once.
    if (confusion.truth.size() != 1 || drill.characters.find(confusion.truth) != std::string::npos) continue;
    drill.characters += confusion.truth;
    if (drill.characters.size() == kMostCharacters) break;
  }
  // Confusions made up only of extra characters end here too, as they name nothing to practise.
  if (drill.characters.empty()) return std::nullopt;
  for (const auto& group : groups) {
    // Groups are split by difficulty as well, so one region can head two of them; it takes one
    // place and the next region gets the other.
    if (std::ranges::find(drill.regions, group.region) != drill.regions.end()) continue;
    drill.regions.push_back(group.region);
    if (drill.regions.size() == kMostPlaces) break;
  }
  return drill;
}

// For the characters "BD" and the region "Canada", a Canadian VE3BD scores 2 + 2 + 2 = 6 and a
// Canadian VE3XX scores 2. A character that occurs twice in the call adds its two points once.
int drillFit(const DrillFocus& drill, std::string_view call, std::string_view region, std::string_view voiceSet) {
  int fit = 0;
  for (const char character : drill.characters) {
    if (call.find(character) != std::string_view::npos) fit += 2;
  }
  if (std::ranges::find(drill.regions, region) != drill.regions.end()) fit += 2;
  if (std::ranges::find(drill.voiceSets, voiceSet) != drill.voiceSets.end()) fit += 2;
  return fit;
}

std::string drillDescription(const DrillFocus& drill) {
  std::vector<std::string> characters;
  for (const char character : drill.characters) characters.emplace_back(1, character);
  std::string text = listed(characters);
  std::vector<std::string> regions = drill.regions;
  for (const auto& set : drill.voiceSets) {
    // An older drill said where its voice sets' callers were from; two speakers of one region are one.
    const std::string region = audio::accentRegionName(set);
    // Compared with the drill's own regions as well, so a region given both ways is said once.
    if (std::ranges::find(regions, region) == regions.end()) regions.push_back(region);
  }
  if (!regions.empty()) text += " from callers of " + listed(regions);
  return text;
}

std::string encodeDrill(const DrillFocus& drill) {
  nlohmann::ordered_json json;
  json["characters"] = drill.characters;
  if (!drill.regions.empty()) json["regions"] = drill.regions;
  if (!drill.voiceSets.empty()) json["voiceSets"] = drill.voiceSets;
  return json.dump();
}

DrillFocus decodeDrill(std::string_view text) {
  const auto json = parseBoundedJson(text);
  // A discarded value or anything but an object is turned away before a member is looked up.
  if (json.is_discarded() || !json.is_object()) throw RecordFormatError("A drill must be a JSON object");
  // The tests that follow stop at the first that fails, so the iterator is not dereferenced when
  // the key is missing, nor the text read when it is another kind.
  const auto characters = json.find("characters");
  // A drill is what `drillFocusFrom` makes: a few characters of calls, a few regions.
  if (characters == json.end() || !characters->is_string() || characters->get<std::string>().empty() ||
      characters->get<std::string>().size() > kMostCharacters ||
      characters->get<std::string>().find_first_not_of(kCallCharacters) != std::string::npos)
    throw RecordFormatError("A drill needs its characters: up to four of a call's");
  return DrillFocus{.characters = characters->get<std::string>(),
                    .regions = placesOf(json, "regions", "regions"),
                    .voiceSets = placesOf(json, "voiceSets", "voice sets")};
}

}  // namespace voxtrel::training
