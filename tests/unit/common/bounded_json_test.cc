// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/bounded_json.h"

#include <gtest/gtest.h>

#include <string>

#include "contest_type/station_exchange_config.h"
#include "training/training_run_event.h"
#include "training/training_run_review.h"

namespace voxtrel {
namespace {

std::string nested(std::size_t depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(BoundedJsonTest, ShallowTextsParseAndDeepOrBrokenOnesAreDiscarded) {
  struct Case {
    std::string text;
    bool parses;
  };
  const std::vector<Case> cases{
      {R"({"values": {"cqZone": "14"}, "list": [1, [2, [3]]]})", true},
      {nested(kMaxJsonDepth), true},
      {nested(kMaxJsonDepth + 2), false},
      {nested(100000), false},
      {R"({"a": )" + nested(100000) + "}", false},
      {"{ not json", false},
      {"", false},
  };
  for (const auto& [text, parses] : cases) {
    SCOPED_TRACE(text.substr(0, 60));
    EXPECT_EQ(!parseBoundedJson(text).is_discarded(), parses);
  }
}

// The parser keeps the last of two members of one name; the first one named twice is told.
TEST(BoundedJsonTest, AMemberNamedTwiceInOneObjectIsNamed) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"a": 1, "b": 2})", ""},
      {R"({"a": 1, "a": 2})", "a"},
      {R"({"a": {"b": 1}, "c": {"b": 2}})", ""},
      {R"({"a": [{"b": 1, "b": 2}]})", "b"},
      {R"({"x": {"a": 1}, "a": 1})", ""},
  };
  for (const auto& [text, duplicate] : cases) EXPECT_EQ(readBoundedJson(text).duplicateMember, duplicate) << text;
}

// Every reader of stored JSON refuses a deep text as it refuses a broken one, and none of them crashes.
TEST(BoundedJsonTest, StoredRecordsNestedTooDeeplyReadAsUnreadable) {
  const std::string deep = nested(100000);
  EXPECT_TRUE(contest_type::StationExchangeConfig::decode(R"({"values": {"x": )" + deep + "}}").values().empty());
  EXPECT_THROW((void)training::TrainingRunEvent::decode(R"({"pileupCallsigns": )" + deep + "}"),
               training::RecordFormatError);
  EXPECT_THROW((void)training::TrainingRunReview::decode(R"({"runId": )" + deep + "}"), training::RecordFormatError);
}

}  // namespace
}  // namespace voxtrel
