// SPDX-License-Identifier: GPL-3.0-or-later
#include "training/drill_focus.h"

#include <gtest/gtest.h>

#include "training/review_texts.h"
#include "training/training_run_event.h"
#include "training/training_run_review.h"

namespace voxtrel::training {
namespace {

// Checks how a drill is chosen from a history's confusions, how well a caller fits it, and how it
// is worded and stored. A DrillFocus holds characters with either regions or, in older records,
// voice sets, and the later tests take both forms through text and JSON. The last test puts one
// into a run's metadata and follows it through the review's record and its history entry.
TEST(DrillFocusTest, TheDrillTakesTheTrueCharactersOfTheCommonestConfusionsAndTheRegionsMissedMost) {
  struct Case {
    const char* name;
    std::vector<Confusion> confusions;
    std::vector<ConfusionGroup> groups;
    std::optional<DrillFocus> expected;
  };
  // In the third case B and P are kept: the extra A has no true character to drill, and the second
  // B adds nothing. Japan is listed under two difficulties but taken once, Canada fills the second
  // place, and North America is left out. In the last case the fifth character, F, is dropped.
  const std::vector<Case> cases{
      {"nothing miscopied", {}, {}, std::nullopt},
      {"only extra characters", {{.truth = "", .typed = "A", .count = 3}}, {}, std::nullopt},
      {"a missed character counts, an extra one has none, a repeat once",
       {{"B", "D", 4}, {"", "A", 3}, {"P", "", 2}, {"B", "8", 1}},
       {{.region = "Japan", .difficultyId = "advanced"},
        {.region = "Japan", .difficultyId = "standard"},
        {.region = "Canada"},
        {.region = "North America"}},
       DrillFocus{.characters = "BP", .regions = {"Japan", "Canada"}}},
      {"at most four characters",
       {{"1", "7", 6}, {"5", "9", 5}, {"B", "D", 4}, {"M", "N", 3}, {"F", "S", 2}},
       {},
       DrillFocus{.characters = "15BM"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drillFocusFrom(c.confusions, c.groups), c.expected) << c.name;
  }
}

// A drill fits callers by the characters of their calls and where they are from; an older drill, which
// named voice sets, by the voice a caller spoke with, so that it draws its callers again as it did.
TEST(DrillFocusTest, FitTextAndRecord) {
  const DrillFocus drill{.characters = "BP", .regions = {"Japan", "Canada"}};
  const DrillFocus older{.characters = "BP", .voiceSets = {"JP", "UK"}};
  struct Fit {
    const DrillFocus& drill;
    const char* call;
    const char* region;
    const char* voiceSet;
    int fit;
  };
  // The numbers add up as 2 for each drilled character in the call and 2 for the place. JA1BP has
  // B, P and Japan, so 6; VE3ABC has B and Canada, so 4; G4ABC has B alone, so 2. For the older
  // drill the voice set decides instead: G4ABC gains 2 from UK, while VE3ABC gets nothing for
  // Canada.
  const Fit fits[] = {
      {drill, "JA1BP", "Japan", "JP", 6},
      {drill, "VE3ABC", "Canada", "UK", 4},
      {drill, "G4ABC", "British Isles and Oceania", "UK", 2},
      {drill, "W1XYZ", "North America", "US", 0},
      {older, "JA1BP", "Japan", "JP", 6},
      {older, "G4ABC", "British Isles and Oceania", "UK", 4},
      {older, "VE3ABC", "Canada", "Ned", 2},
      {older, "W1XYZ", "North America", "US", 0},
  };
  for (const auto& f : fits) EXPECT_EQ(drillFit(f.drill, f.call, f.region, f.voiceSet), f.fit) << f.call;

  EXPECT_EQ(drillDescription(drill), "B and P from callers of Japan and Canada");
  // Without regions or voice sets the text ends after the characters.
  EXPECT_EQ(drillDescription({.characters = "159"}), "1, 5 and 9");
  // An older drill names where its voice sets' callers were from, once however many speakers of it.
  EXPECT_EQ(drillDescription({.characters = "B", .voiceSets = {"JP", "RU"}}),
            "B from callers of Japan and Russia and the CIS");
  EXPECT_EQ(drillDescription({.characters = "V", .voiceSets = {"Milan", "Dita"}}), "V from callers of Central Europe");
  EXPECT_EQ(drillDescription({.characters = "V", .voiceSets = {"Mikko", "Paolo"}}),
            "V from callers of Nordic and Baltic and Southern Europe");

  // An empty list of voice sets is not written at all, so the record holds just the two keys. The
  // comparison is of the whole string, which fixes the order of the keys too.
  EXPECT_EQ(encodeDrill(drill), R"({"characters":"BP","regions":["Japan","Canada"]})");
  EXPECT_EQ(decodeDrill(encodeDrill(drill)), drill);
  // What older versions stored is read, and kept as it was when it is stored again.
  EXPECT_EQ(decodeDrill(R"({"characters":"BP","voiceSets":["JP","UK"]})"), older);
  EXPECT_EQ(encodeDrill(older), R"({"characters":"BP","voiceSets":["JP","UK"]})");
  // An empty list reads the same as a missing one.
  EXPECT_EQ(decodeDrill(R"({"characters":"B","voiceSets":[]})"), DrillFocus{.characters = "B"});
  // Characters must be there and not empty, lists must be arrays of strings, and three regions are
  // one too many. Broken JSON, the last entry, has to surface as the same RecordFormatError as a
  // wrong shape.
  for (const char* bad :
       {"[]", R"({"voiceSets":["JP"]})", R"({"regions":["Japan"]})", R"({"characters":""})",
        R"({"characters":"B","voiceSets":"JP"})", R"({"characters":"B","voiceSets":[1]})",
        R"({"characters":"B","regions":"Japan"})", R"({"characters":"B","regions":["A","B","C"]})", "{"}) {
    EXPECT_THROW((void)decodeDrill(bad), RecordFormatError) << bad;
  }
}

TEST(DrillFocusTest, ADrillRunKeepsItsFocusInTheHistoryAndSaysSo) {
  TrainingRunReview review;
  review.metadata = {.runId = "r1",
                     .choices = {.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"},
                     .contestName = "CQ WPX",
                     .questionSeed = 5,
                     .audioSeed = 5};
  // The search runs over the whole encoded record, so it fails even if the key is written with an
  // empty value.
  const std::string plain = review.encode();
  EXPECT_EQ(plain.find("drill"), std::string::npos) << "a run without a drill keeps its record";
  EXPECT_EQ(historyEntryTexts(review).title.find("drill"), std::string::npos);
  review.metadata.drill = DrillFocus{.characters = "B", .voiceSets = {"JP"}};
  EXPECT_NE(review.encode().find(R"("drill":{"characters":"B","voiceSets":["JP"]})"), std::string::npos);
  EXPECT_EQ(TrainingRunReview::decode(review.encode()), review);
  const auto texts = historyEntryTexts(review);
  EXPECT_TRUE(texts.title.ends_with(" · drill")) << texts.title;
  EXPECT_TRUE(texts.subtitle.ends_with(" · drill of B from callers of Japan")) << texts.subtitle;
}

}  // namespace
}  // namespace voxtrel::training
