/*
 * Checks how a practice focus is chosen from past confusions, scored against a callsign, described
 * in words and kept as JSON. The focus is a few characters and voice sets, and it is absent when
 * no true character was miscopied. The last test carries it through a run's record and into the
 * history texts.
 */
#include "training/drill_focus.h"

#include <gtest/gtest.h>

#include "training/review_texts.h"
#include "training/training_run_event.h"
#include "training/training_run_review.h"

namespace voxtrel::training {
namespace {

TEST(DrillFocusTest, TheDrillTakesTheTrueCharactersOfTheCommonestConfusionsAndTheVoiceSetsMissedMost) {
  struct Case {
    const char* name;
    std::vector<Confusion> confusions;
    std::vector<ConfusionGroup> groups;
    std::optional<DrillFocus> expected;
  };
  // In the third case B comes first with 4, the extra A has no true character, P follows, and the
  // second B is a repeat, which gives "BP". JP is listed twice but taken once, RU is next, and US
  // is left out. In the last case F is the fifth character and is dropped.
  const std::vector<Case> cases{
      {"nothing miscopied", {}, {}, std::nullopt},
      {"only extra characters", {{.truth = "", .typed = "A", .count = 3}}, {}, std::nullopt},
      {"a missed character counts, an extra one has none, a repeat once",
       {{"B", "D", 4}, {"", "A", 3}, {"P", "", 2}, {"B", "8", 1}},
       {{.voiceSet = "JP", .difficultyId = "advanced"},
        {.voiceSet = "JP", .difficultyId = "standard"},
        {.voiceSet = "RU"},
        {.voiceSet = "US"}},
       DrillFocus{.characters = "BP", .voiceSets = {"JP", "RU"}}},
      {"at most four characters",
       {{"1", "7", 6}, {"5", "9", 5}, {"B", "D", 4}, {"M", "N", 3}, {"F", "S", 2}},
       {},
       DrillFocus{.characters = "15BM"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(drillFocusFrom(c.confusions, c.groups), c.expected) << c.name;
  }
}

TEST(DrillFocusTest, FitTextAndRecord) {
  const DrillFocus drill{.characters = "BP", .voiceSets = {"JP", "RU"}};
  // The values agree with two points for each drill character in the call and two for a matching
  // voice set: B, P and JP make 6, B alone makes 2, and RU alone makes 2.
  EXPECT_EQ(drillFit(drill, "JA1BP", "JP"), 6);
  EXPECT_EQ(drillFit(drill, "K1ABC", "US"), 2);
  EXPECT_EQ(drillFit(drill, "UA3XX", "RU"), 2);
  EXPECT_EQ(drillFit(drill, "W1XYZ", "US"), 0);
  EXPECT_EQ(drillDescription(drill), "B and P from callers of Japan and Russia and the CIS");
  // Without voice sets the part about callers is left out.
  EXPECT_EQ(drillDescription({.characters = "159"}), "1, 5 and 9");
  // Speakers of the voices of the world are named by their region, once however many of it there are.
  EXPECT_EQ(drillDescription({.characters = "V", .voiceSets = {"Milan", "Dita"}}), "V from callers of Central Europe");
  EXPECT_EQ(drillDescription({.characters = "V", .voiceSets = {"Mikko", "Paolo"}}),
            "V from callers of Nordic and Baltic and Southern Europe");
  EXPECT_EQ(encodeDrill(drill), R"({"characters":"BP","voiceSets":["JP","RU"]})");
  EXPECT_EQ(decodeDrill(encodeDrill(drill)), drill);
  // In order: not an object, no characters, empty characters, voice sets that are not a list, a
  // list item that is not text, and JSON that is cut off.
  for (const char* bad : {"[]", R"({"voiceSets":["JP"]})", R"({"characters":""})",
                          R"({"characters":"B","voiceSets":"JP"})", R"({"characters":"B","voiceSets":[1]})", "{"}) {
    EXPECT_THROW((void)decodeDrill(bad), RecordFormatError) << bad;
  }
}

TEST(DrillFocusTest, ADrillRunKeepsItsFocusInTheHistoryAndSaysSo) {
  TrainingRunReview review;
  review.metadata = {.runId = "r1",
                     .contestId = "CQ-WPX",
                     .contestName = "CQ WPX",
                     .modeId = "run",
                     .difficultyId = "standard",
                     .questionSeed = 5,
                     .audioSeed = 5};
  const std::string plain = review.encode();
  // The key is left out altogether when there is no drill, rather than written as null.
  EXPECT_EQ(plain.find("drill"), std::string::npos) << "a run without a drill keeps its record";
  EXPECT_EQ(historyEntryTexts(review).title.find("drill"), std::string::npos);
  review.metadata.drill = DrillFocus{.characters = "B", .voiceSets = {"JP"}};
  // The focus is embedded as an object of the same form that encodeDrill() gives, not as quoted
  // text.
  EXPECT_NE(review.encode().find(R"("drill":{"characters":"B","voiceSets":["JP"]})"), std::string::npos);
  EXPECT_EQ(TrainingRunReview::decode(review.encode()), review);
  const auto texts = historyEntryTexts(review);
  // The title only marks the run as a drill; the subtitle carries the description.
  EXPECT_TRUE(texts.title.ends_with(" · drill")) << texts.title;
  EXPECT_TRUE(texts.subtitle.ends_with(" · drill of B from callers of Japan")) << texts.subtitle;
}

}  // namespace
}  // namespace voxtrel::training
