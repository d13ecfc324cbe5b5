// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>
#include <vector>

namespace voxtrel::testing {

// Every field of an ADIF text by name, record by record, read strictly: each field's declared length must
// be exactly its data, which a separator follows, and the last record must end in <EOR> (a test fails
// where they do not).
[[nodiscard]] std::vector<std::map<std::string, std::string>> readAdif(const std::string& text);

}  // namespace voxtrel::testing
