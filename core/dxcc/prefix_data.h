// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

namespace voxtrel::dxcc {

// The built-in DXCC prefix table in the "#dxcc-tsv v1" format: one row a line,
// key|entity|continent|CQ zone|ITU zone, comment lines starting with "#".
extern const std::string_view kBuiltInPrefixTable;

}  // namespace voxtrel::dxcc
