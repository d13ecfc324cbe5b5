// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/adif_reader.h"

#include <gtest/gtest.h>

namespace voxtrel::testing {

// Walks the text after EOH tag by tag and jumps over each field's data by its declared length, so
// a '<' inside the data is not taken for a tag. Fields gather in the last record, and each EOR
// opens the next one.
std::vector<std::map<std::string, std::string>> readAdif(const std::string& text) {
  const std::size_t header = text.find("<EOH>");
  EXPECT_NE(header, std::string::npos);
  std::vector<std::map<std::string, std::string>> records(1);
  for (std::size_t at = text.find('<', header + 5); at != std::string::npos; at = text.find('<', at)) {
    const std::size_t close = text.find('>', at);
    const std::string tag = text.substr(at + 1, close - at - 1);
    if (tag == "EOR") {
      records.emplace_back();
      at = close + 1;
      continue;
    }
    const std::size_t colon = tag.find(':');
    EXPECT_NE(colon, std::string::npos) << tag;
    // stoul stops at the first non-digit, so a type after the length, as in QSO_DATE:8:D, is
    // ignored.
    const std::size_t length = std::stoul(tag.substr(colon + 1));
    const std::string data = text.substr(close + 1, length);
    const char after = close + 1 + length < text.size() ? text[close + 1 + length] : '\n';
    EXPECT_TRUE(after == ' ' || after == '\n' || after == '<') << tag << " " << data;
    records.back()[tag.substr(0, colon)] = data;
    at = close + 1 + length;
  }
  EXPECT_TRUE(records.back().empty()) << "the last record ends in <EOR>";
  // The final EOR opened one record too many.
  records.pop_back();
  return records;
}

}  // namespace voxtrel::testing
