// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <set>

#include "contest_run/world/contest_answer_generator.h"
#include "contest_type/contest_type.h"
#include "contest_type/contest_registry.h"
#include "support/loaded_dxcc.h"
#include "support/memory_assets.h"
#include "support/virtual_loop_test.h"
#include "training/replay_answer_source.h"

namespace voxtrel::contest_run {
namespace {
using training::AnswerSourceExhausted;
using training::ContestAnswer;
using training::TrainingDifficulty;
using training::TrainingMode;

// Exercises two sources of a run's answers: a generator that draws callers from a callsign pool
// with a seeded random source, and a replay of recorded events. For the generator, the fixture
// loads a pool from text and can build a new generator for each batch, so equal arguments must
// give equal batches. Both sources report their end by throwing AnswerSourceExhausted, not by
// returning an empty answer.
class AnswerSourcesTest : public voxtrel::testing::VirtualLoopTest {
 protected:
  // A pool from the given text, as the callsign asset would hold it.
  const callsign::CallsignLoader& pool(const std::string& text) {
    assets.add(callsign::CallsignLoader::kAssetPath, text);
    // Loading is a task, so it runs on the fixture's loop before the pool is handed out. The
    // result refers to the fixture's own loader and is valid only as long as the fixture.
    voxtrel::testing::runTask(loop, loader.loadCallsigns());
    return loader;
  }

  std::vector<ContestAnswer> answers(const callsign::CallsignLoader& callsigns, TrainingMode mode,
                                     TrainingDifficulty difficulty, std::int64_t seed, int count) {
    // A new random source for each batch: with a shared one, the second batch would depend on how
    // much the first had drawn.
    SessionRandom random(seed);
    ContestAnswerGenerator generator(callsigns, cqWw, mode, difficulty, random);
    std::vector<ContestAnswer> served;
    for (int i = 0; i < count; ++i) served.push_back(generator.generateAnswer());
    return served;
  }

  voxtrel::testing::MemoryAssets assets;
  // Built from assets, so it must stay declared after it; members are initialised in declaration
  // order.
  callsign::CallsignLoader loader{assets};
  std::shared_ptr<const contest_type::ContestType> cqWw =
      contest_type::ContestRegistry::byId("CQ-WW-SSB").buildContestType(voxtrel::testing::loadedDxcc(), "DL1ABC", {});
};

TEST_F(AnswerSourcesTest, TheSameSeedGivesTheSameCallersExchangesAndPileups) {
  const auto& callsigns = pool("K1ABC\nDL2XYZ\nJA1AAA\nG4BBB\nVK2CC\nPY1DD\nUA3EE\nW6FF\nF5GG\nI2HH\n");
  const auto first = answers(callsigns, TrainingMode::pileup, TrainingDifficulty::advanced, 42, 6);
  EXPECT_EQ(answers(callsigns, TrainingMode::pileup, TrainingDifficulty::advanced, 42, 6), first);
  EXPECT_NE(answers(callsigns, TrainingMode::pileup, TrainingDifficulty::advanced, 43, 6), first);
  std::set<std::string> callers;
  for (const auto& answer : first) {
    // insert reports false in second when the call is already in the set, which is how a repeated
    // caller is caught.
    EXPECT_TRUE(callers.insert(answer.call).second) << answer.call << " called twice";
    EXPECT_FALSE(answer.exchange.empty());
    EXPECT_EQ(answer.mode, TrainingMode::pileup);
  }
}

TEST_F(AnswerSourcesTest, PileupCompanionsAreOthersFromThePoolWithoutRepeats) {
  const auto& callsigns = pool("K1ABC\nDL2XYZ\nJA1AAA\nG4BBB\nVK2CC\nPY1DD\n");
  struct Case {
    TrainingMode mode;
    TrainingDifficulty difficulty;
    std::size_t size;
  };
  for (const auto& c : {Case{TrainingMode::run, TrainingDifficulty::advanced, 1},
                        Case{TrainingMode::pileup, TrainingDifficulty::beginner, 2},
                        Case{TrainingMode::pileup, TrainingDifficulty::standard, 2},
                        Case{TrainingMode::pileup, TrainingDifficulty::advanced, 3}}) {
    // By the fourth answer three of the six callsigns have called. Three are left, just enough for
    // an advanced pile-up even without bringing back earlier callers.
    for (const auto& answer : answers(callsigns, c.mode, c.difficulty, 7, 4)) {
      // This must stop the test on a mismatch, since front() below is undefined for an empty list.
      ASSERT_EQ(answer.pileupCallsigns.size(), c.size) << training::id(c.difficulty);
      EXPECT_EQ(answer.pileupCallsigns.front(), answer.call);
      const std::set<std::string> distinct(answer.pileupCallsigns.begin(), answer.pileupCallsigns.end());
      EXPECT_EQ(distinct.size(), answer.pileupCallsigns.size());
    }
  }
}

TEST_F(AnswerSourcesTest, ThePoolIsNormalisedAndEveryCallsignCallsOnce) {
  // One callsign in three spellings, with an empty and a blank line between them; case, padding
  // and repeats must reduce to a single entry.
  const auto& callsigns = pool("k1abc\n\n  \nK1ABC\n K1ABC \n");
  SessionRandom random(1);
  ContestAnswerGenerator generator(callsigns, cqWw, TrainingMode::pileup, TrainingDifficulty::advanced, random);
  const auto only = generator.generateAnswer();
  EXPECT_EQ(only.call, "K1ABC");
  // An advanced pile-up has three callers when the pool allows it; here it shrinks to the caller
  // alone.
  EXPECT_EQ(only.pileupCallsigns, std::vector<std::string>{"K1ABC"});
  try {
    (void)generator.generateAnswer();
    FAIL() << "a second caller from a pool of one";
  } catch (const AnswerSourceExhausted& exhausted) {
    EXPECT_EQ(exhausted.reason(), "callsign_pool_exhausted");
    EXPECT_STREQ(exhausted.what(), "AnswerSourceExhausted: callsign_pool_exhausted");
  }
}

TEST_F(AnswerSourcesTest, AReplayServesItsRecordedAnswersInOrderAndRecordsThemAgain) {
  std::vector<training::TrainingRunEvent> events;
  for (int i = 0; i < 12; ++i) {
    events.push_back({.elapsedMs = i * 1000,
                      .callsign = "K" + std::to_string(i) + "AB",
                      .exchange = std::to_string(i + 1),
                      .pileupCallsigns = {"K" + std::to_string(i) + "AB"},
                      .modeId = i == 0 ? "search-and-pounce" : "run"});
    // A stop event in the middle, carrying a callsign: 13 events go in, and only the 12 answers
    // may come out.
    if (i == 5) events.push_back({.type = "stop", .callsign = "IGNORED"});
  }
  auto replay = std::make_unique<training::ReplayAnswerSource>(training::ReplayAnswerSource::fromEvents(events));
  ASSERT_EQ(replay->size(), 12U);
  std::vector<ContestAnswer> recorded;
  // The recorder takes over the replay, so its size had to be read before this line. The callback
  // writes to recorded, which is declared first and so outlives the recorder.
  training::RecordingAnswerSource source(std::move(replay), [&](const ContestAnswer& a) { recorded.push_back(a); });
  for (int i = 0; i < 12; ++i) {
    const auto answer = source.generateAnswer();
    EXPECT_EQ(answer.call, "K" + std::to_string(i) + "AB");
    EXPECT_EQ(answer.exchange, std::to_string(i + 1));
    EXPECT_EQ(answer.mode, i == 0 ? TrainingMode::searchAndPounce : TrainingMode::run);
  }
  EXPECT_THROW((void)source.generateAnswer(), AnswerSourceExhausted);
  // The thirteenth request threw, and must not have added an entry to the recording.
  EXPECT_EQ(recorded.size(), 12U);
  EXPECT_TRUE(training::ReplayAnswerSource::fromEvents({{.type = "stop"}}).empty());
}

}  // namespace
}  // namespace voxtrel::contest_run
