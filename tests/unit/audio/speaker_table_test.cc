// SPDX-License-Identifier: GPL-3.0-or-later
// Who speaks for whom with the voices of the world: every region's entities to its speakers, the entities
// of the old accent sets keeping them, each speaker a voice set of the tree, and the draw steady per call.
#include "audio/speaker_table.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "audio/audio_loader.h"
#include "platform/file_asset_bundle.h"

namespace voxtrel::audio {
namespace {

SpeakerTable shipped() {
  const platform::FileAssetBundle assets(VOXTREL_ASSETS_DIR);
  const auto bytes = assets.loadNow("voice/speakers.tsv");
  return SpeakerTable::parse(std::string(bytes.begin(), bytes.end()));
}

std::set<std::string> speakersOf(const SpeakerTable& table, std::int64_t dxccId, const char* continent) {
  std::set<std::string> names;
  for (const auto& speaker : table.speakersOf(table.regionOf(dxccId, continent))) names.insert(speaker.voiceSet);
  return names;
}

TEST(SpeakerTableTest, EveryRegionsEntitiesHaveItsSpeakers) {
  const SpeakerTable table = shipped();
  struct Row {
    std::int64_t dxccId;
    const char* continent;
    const char* region;
    std::set<std::string> speakers;
  };
  const Row rows[] = {
      {291, "NA", "North America", {"US", "Ned", "Sally"}},
      {1, "NA", "Canada", {"UK", "Ned", "Sally"}},
      {50, "NA", "Latin America", {"US", "Ned", "Ona"}},
      {108, "SA", "Latin America", {"US", "Ned", "Ona"}},
      {223, "EU", "British Isles and Oceania", {"UK"}},
      {150, "OC", "British Isles and Oceania", {"UK"}},
      {227, "EU", "Western Europe", {"Petr", "Paolo", "Milan", "Greta"}},
      {230, "EU", "Central Europe", {"Milan", "Petr", "Dita", "Greta"}},
      {248, "EU", "Southern Europe", {"Paolo", "Ona"}},
      {281, "EU", "Southern Europe", {"Paolo", "Ona"}},
      {224, "EU", "Nordic and Baltic", {"Mikko", "Liisa"}},
      {284, "EU", "Nordic and Baltic", {"Mikko", "Liisa"}},
      {275, "EU", "Eastern Europe and Balkans", {"Petr", "Milan", "RU", "Dita"}},
      {54, "EU", "Russia and the CIS", {"RU"}},
      {15, "AS", "Russia and the CIS", {"RU"}},
      {324, "AS", "India and South Asia", {"IN"}},
      {339, "AS", "Japan", {"JP"}},
      {318, "AS", "the rest of Asia", {"US", "Ned", "Sally"}},
      {462, "AF", "Africa", {"UK", "US", "Sally"}},
  };
  for (const auto& row : rows) {
    EXPECT_EQ(table.regionOf(row.dxccId, row.continent), row.region) << row.dxccId;
    EXPECT_EQ(speakersOf(table, row.dxccId, row.continent), row.speakers) << row.dxccId;
  }
  EXPECT_EQ(table.regionOf(999, "XX"), "");
}

// The entities that had an accent set of their own keep it among their speakers, and every speaker is a
// voice set of the tree.
TEST(SpeakerTableTest, TheOldAccentsStayAndEverySpeakerHasItsVoiceSet) {
  const SpeakerTable table = shipped();
  for (std::int64_t id = 1; id < 600; ++id) {
    const std::string old = obtainAccentByDxccId(id);
    if (old == "US") continue;
    const auto speakers = speakersOf(table, id, "");
    EXPECT_TRUE(speakers.contains(old)) << id << " spoke " << old;
  }
  for (const auto& region : table.regions()) {
    for (const auto& speaker : table.speakersOf(region)) {
      EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(VOXTREL_ASSETS_DIR) / "voice" / speaker.voiceSet /
                                          "ICAO" / "A.wav"))
          << speaker.voiceSet;
    }
  }
}

TEST(SpeakerTableTest, ACallerKeepsHisSpeakerAndTheSpeakersShareTheRegionByWeight) {
  const SpeakerTable table = shipped();
  EXPECT_EQ(table.speakerOf("DL1ABC", 230, "EU", 7), table.speakerOf("DL1ABC", 230, "EU", 7));
  std::map<std::string, int> drawn;
  for (int k = 0; k < 8000; ++k) drawn[table.speakerOf("DL" + std::to_string(k) + "X", 230, "EU", 7)] += 1;
  // Milan 3, Petr 3, Dita 1, Greta 1: three eighths, three eighths, an eighth, an eighth.
  EXPECT_NEAR(drawn["Milan"] / 8000.0, 3.0 / 8, 0.03);
  EXPECT_NEAR(drawn["Dita"] / 8000.0, 1.0 / 8, 0.03);
  // Another run's audio seed draws the speakers anew.
  int same = 0;
  for (int k = 0; k < 200; ++k) {
    const std::string call = "DL" + std::to_string(k) + "X";
    same += table.speakerOf(call, 230, "EU", 7) == table.speakerOf(call, 230, "EU", 8) ? 1 : 0;
  }
  EXPECT_LT(same, 150);
  // No region: the country's accent.
  EXPECT_EQ(table.speakerOf("XX1X", 999, "XX", 7), obtainAccentByDxccId(999));
}

TEST(SpeakerTableTest, ATableOfAnotherFormIsRefusedNamingTheLine) {
  for (const char* text : {"region\tA\tUS three\n", "region\tA\tUS 0\n", "entity\t230\tNowhere\n", "women\n",
                           "speaker\tUS\n", "region\tA\tUS 3\nentity\tDL\tA\n"}) {
    EXPECT_THROW((void)SpeakerTable::parse(text), std::invalid_argument) << text;
  }
  EXPECT_NO_THROW((void)SpeakerTable::parse("# only a comment\n\n"));
}

}  // namespace
}  // namespace voxtrel::audio
