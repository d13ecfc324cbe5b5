// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/speaker_table.h"

#include <memory>
#include <stdexcept>

#include "audio/audio_loader.h"
#include "common/text_parsing.h"
#include "common/trim.h"

namespace voxtrel::audio {
namespace {

// Reads the tab-separated speaker table and picks a voice set for a caller. Parsing goes through
// the text once and throws at the first malformed line, so a table is either complete or not made
// at all. A lookup goes from entity or continent to region, from region to its weighted speakers,
// and then to one of them by a hash of call and seed. One shared table, empty at first, is
// replaced when the shipped file has been loaded.
[[noreturn]] void refuse(std::size_t line, const std::string& why) {
  throw std::invalid_argument("speakers.tsv line " + std::to_string(line) + ": " + why);
}

// FNV-1a over the call and the seed: the same caller draws the same speaker on every machine.
std::uint64_t drawOf(std::string_view call, std::int64_t seed) {
  std::uint64_t hash = 1469598103934665603ULL;
  const auto mix = [&hash](unsigned char byte) {
    hash ^= byte;
    hash *= 1099511628211ULL;
  };
  for (const char character : call) mix(static_cast<unsigned char>(character));
  // The seed goes in byte by byte from the lowest, by shifting an unsigned copy, so neither the
  // machine's byte order nor a negative seed changes the draw.
  for (int shift = 0; shift < 64; shift += 8)
    mix(static_cast<unsigned char>(static_cast<std::uint64_t>(seed) >> shift));
  return hash;
}

}  // namespace

SpeakerTable SpeakerTable::parse(std::string_view text) {
  SpeakerTable table;
  std::size_t number = 0;
  for (const auto& line : splitLines(text)) {
    // Skipped lines count too, so the number in an error matches the file.
    ++number;
    // A comment needs its # in the first column; an indented one goes on and is refused.
    if (trim(line).empty() || line.starts_with("#")) continue;
    const auto columns = splitText(line, '\t');
    const std::string kind(columns.front());
    if (kind == "region" && columns.size() == 3) {
      std::vector<Speaker> speakers;
      for (const auto entry : splitText(columns[2], ',')) {
        const auto words = splitWords(entry);
        if (words.size() != 2) refuse(number, "a speaker and his weight");
        // A weight that does not parse becomes 0 and fails the range check below.
        const auto weight = parseInteger(words[1]).value_or(0);
        if (weight < 1 || weight > 1000) refuse(number, "a weight from 1 to 1000");
        speakers.push_back({std::string(words[0]), static_cast<int>(weight)});
      }
      if (speakers.empty()) refuse(number, "a region needs a speaker");
      table._regionOrder.emplace_back(columns[1]);
      table._speakers.emplace(std::string(columns[1]), std::move(speakers));
    } else if ((kind == "continent" || kind == "entity") && columns.size() == 3) {
      const std::string region(columns[2]);
      // Regions must come first in the file, which ensures that every entity and continent points
      // to a region with speakers.
      if (!table._speakers.contains(region)) refuse(number, "a region named on a region line before");
      if (kind == "continent") {
        table._continents.emplace(std::string(columns[1]), region);
      } else {
        for (const auto id : splitWords(columns[1])) {
          const auto dxcc = parseInteger(id);
          if (!dxcc) refuse(number, "DXCC numbers");
          // A number listed twice keeps its first region, as emplace does not overwrite.
          table._entities.emplace(*dxcc, region);
        }
      }
    } else {
      refuse(number, "region, continent or entity, with their columns");
    }
  }
  return table;
}

std::string SpeakerTable::regionOf(std::int64_t dxccId, std::string_view continent) const {
  if (const auto entity = _entities.find(dxccId); entity != _entities.end()) return entity->second;
  if (const auto found = _continents.find(continent); found != _continents.end()) return found->second;
  return "";
}

const std::vector<SpeakerTable::Speaker>& SpeakerTable::speakersOf(const std::string& region) const {
  // Static, so the reference returned for an unknown region stays valid after the call.
  static const std::vector<Speaker> kNone;
  const auto found = _speakers.find(region);
  return found == _speakers.end() ? kNone : found->second;
}

std::string SpeakerTable::speakerOf(std::string_view call, std::int64_t dxccId, std::string_view continent,
                                    std::int64_t audioSeed) const {
  const auto& speakers = speakersOf(regionOf(dxccId, continent));
  if (speakers.empty()) return obtainAccentByDxccId(dxccId);
  int total = 0;
  for (const auto& speaker : speakers) total += speaker.weight;
  // With weights 3 and 1 the total is 4: picks 0 to 2 take the first speaker, and 3 less 3 leaves
  // 0, which takes the second. Parsed weights are at least 1, so the total is never zero here.
  auto pick = static_cast<int>(drawOf(call, audioSeed) % static_cast<std::uint64_t>(total));
  for (const auto& speaker : speakers) {
    if (pick < speaker.weight) return speaker.voiceSet;
    pick -= speaker.weight;
  }
  return speakers.back().voiceSet;
}

std::vector<std::string> SpeakerTable::regions() const { return _regionOrder; }

namespace {
std::shared_ptr<const SpeakerTable>& shipped() {
  static std::shared_ptr<const SpeakerTable> table = std::make_shared<const SpeakerTable>();
  return table;
}
}  // namespace

// The reference holds only until loadShippedSpeakers replaces the table, so fetch it anew after a
// load.
const SpeakerTable& shippedSpeakers() { return *shipped(); }

async::Task<void> loadShippedSpeakers(platform::AssetBundle& assets) {
  const auto bytes = co_await assets.load("voice/speakers.tsv");
  // Parsing finishes before the assignment: if it throws, the former table stays in place.
  shipped() = std::make_shared<const SpeakerTable>(SpeakerTable::parse(std::string(bytes.begin(), bytes.end())));
}

}  // namespace voxtrel::audio
