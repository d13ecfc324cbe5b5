// SPDX-License-Identifier: GPL-3.0-or-later
// The run-file reader against a stream of mutated run files: every text, however broken, is read or
// refused as no run file (a RunFileError), never anything else and never a crash; what it reads, it writes
// back and reads again the same. The mutations are seeded, so a failure is the same on every machine, and
// their number bounds the test's time.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "contest_run/verify/run_file.h"
#include "common/session_random.h"

namespace voxtrel::contest_run {
namespace {

constexpr int kMutations = 20'000;

// A run file with every kind of member: inputs, marks of each kind, a caller, a QSO and its review.
std::string aRunFile() {
  RunFile run{
      .programVersion = "0.1.0",
      .choices = {.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"},
      .contestFile = "{\n  \"id\": \"CQ-WPX\"\n}\n",
      .minutes = 1,
      .stationCallsign = "DL1ABC",
      .stationExchange = {{"serial", "001"}},
      .questionSeed = 7,
      .audioSeed = 7,
      .challenge = "2026-W51",
      .inputs = {{.atMs = 4170, .second = 4, .command = "SUBMIT", .call = "OM4DII"},
                 {.atMs = 12920, .second = 12, .command = "SUBMIT", .call = "OM4DII", .exchange = "1105"}},
      .settled =
          std::vector<RunTimeline::Mark>{{.kind = RunTimeline::Kind::wait, .number = 1},
                                         {.kind = RunTimeline::Kind::tick, .number = 1, .atMs = 1000, .second = 1},
                                         {.kind = RunTimeline::Kind::segment, .number = 1, .atMs = 3000, .second = 1}},
      .served =
          {{.elapsedMs = 0, .callsign = "OM4DII", .exchange = "1105", .pileupCallsigns = {"OM4DII"}, .modeId = "run"}},
      .qsos = {{.utcInSeconds = 12,
                .stationCallsign = "DL1ABC",
                .callsign = "OM4DII",
                .callsignCorrect = "OM4DII",
                .exchange = "1105",
                .exchangeCorrect = "1105",
                .exchangeSent = "001"}}};
  run.review.metadata = {.runId = "r1",
                         .choices = {.contestId = "CQ-WPX", .modeId = "run", .difficultyId = "standard"},
                         .contestName = "CQ WPX",
                         .questionSeed = 7,
                         .audioSeed = 7};
  run.review.qsoCount = 1;
  run.review.correctCount = 1;
  run.review.score = 1;
  return run.encode();
}

// What a hostile hand puts into a file: JSON's own tokens, numbers beyond every type, texts that turn or
// break lines, and parts of the file itself.
constexpr std::array<std::string_view, 22> kPieces{"{",
                                                   "}",
                                                   "[",
                                                   "]",
                                                   "\"",
                                                   ",",
                                                   ":",
                                                   "null",
                                                   "true",
                                                   "1e400",
                                                   "-1e400",
                                                   "18446744073709551616",
                                                   "-9223372036854775809",
                                                   "0.5",
                                                   "\"\\u202e\"",
                                                   "\"\\u0000\"",
                                                   "\"\\ud800\"",
                                                   "\\n",
                                                   "\"format\": 5",
                                                   "\"minutes\": 1, \"minutes\"",
                                                   "\xFF\xFE",
                                                   "\xEF\xBB\xBF"};

std::string mutated(const std::string& text, Pcg32& random) {
  std::string changed = text;
  const int edits = 1 + static_cast<int>(random.nextBelow(4));
  for (int edit = 0; edit < edits && !changed.empty(); ++edit) {
    const std::size_t at = random.nextBelow(static_cast<std::uint32_t>(changed.size()));
    const std::size_t length =
        1 + random.nextBelow(static_cast<std::uint32_t>(std::min<std::size_t>(64, changed.size() - at)));
    switch (random.nextBelow(5)) {
      case 0:
        changed[at] = static_cast<char>(random.nextBelow(256));
        break;
      case 1:
        changed.erase(at, length);
        break;
      case 2:
        changed.insert(at, kPieces[random.nextBelow(kPieces.size())]);
        break;
      case 3:
        changed.insert(at, changed.substr(random.nextBelow(static_cast<std::uint32_t>(changed.size())), length));
        break;
      default: {
        // A number's digits replaced, where the reader's ranges are tested.
        const auto digit = changed.find_first_of("0123456789", at);
        if (digit != std::string::npos) changed.replace(digit, 1, kPieces[9 + random.nextBelow(5)]);
      }
    }
  }
  return changed;
}

TEST(RunFileFuzzTest, EveryMutatedFileIsReadOrRefusedAsNoRunFile) {
  const std::string original = aRunFile();
  ASSERT_NO_THROW((void)RunFile::decode(original));
  Pcg32 random(53);
  int read = 0;
  for (int mutation = 0; mutation < kMutations; ++mutation) {
    const std::string text = mutated(original, random);
    try {
      const RunFile file = RunFile::decode(text);
      ++read;
      const std::string written = file.encode();
      ASSERT_EQ(RunFile::decode(written).encode(), written) << text;
    } catch (const RunFileError&) {
      // Refused, as it should be.
    } catch (const std::exception& error) {
      FAIL() << "mutation " << mutation << " raised " << error.what() << " for: " << text;
    }
  }
  // The mutations reach past the reader's first refusals: some files still read.
  EXPECT_GT(read, 0);
}

}  // namespace
}  // namespace voxtrel::contest_run
