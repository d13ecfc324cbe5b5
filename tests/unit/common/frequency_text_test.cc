// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "common/frequency_text.h"

namespace voxtrel {
namespace {

TEST(FrequencyTextTest, TheDisplayAndTheSpokenFrequencyResolveTensOfHertzAndTheBandMapAHundred) {
  const struct {
    std::int64_t hz;
    const char* display;
    const char* spoken;
    const char* listed;
  } cases[] = {
      {14'205'000, "14.205.00", "14205.00 kHz", "14205.0"},
      {14'205'550, "14.205.55", "14205.55 kHz", "14205.6"},
      {14'150'050, "14.150.05", "14150.05 kHz", "14150.1"},
      // Rounded to the nearest, carrying into the kilohertz.
      {14'205'994, "14.205.99", "14205.99 kHz", "14206.0"},
      {14'205'996, "14.206.00", "14206.00 kHz", "14206.0"},
      {14'205'949, "14.205.95", "14205.95 kHz", "14205.9"},
      {7'074'000, "7.074.00", "7074.00 kHz", "7074.0"},
      {1'800'000, "1.800.00", "1800.00 kHz", "1800.0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(radioDisplayText(c.hz), c.display) << c.hz;
    EXPECT_EQ(kilohertzText(c.hz), c.spoken) << c.hz;
    EXPECT_EQ(stationFrequencyText(c.hz), c.listed) << c.hz;
  }
}

}  // namespace
}  // namespace voxtrel
