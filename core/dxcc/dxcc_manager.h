// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "db/app_database.h"
#include "dxcc/prefix_row.h"
#include "async/task.h"

namespace voxtrel::dxcc {

// A row of the built-in table that cannot be read.
class PrefixFormatError : public std::runtime_error {
 public:
  PrefixFormatError(const std::string& message, std::string source)
      : std::runtime_error(message), _source(std::move(source)) {}
  [[nodiscard]] const std::string& source() const { return _source; }

 private:
  std::string _source;
};

// Answers "which DXCC entity, continent and zones does this callsign belong to" from the prefix table,
// loaded once from the database cache (or the built-in table, which then fills the cache). Lookups are
// in memory, never fail, and see an empty table until loading has finished.
class DxccManager {
 public:
  explicit DxccManager(db::AppDatabase& database) : _database(database) {}

  // Fills the table; on the first start the cache is written behind it.
  [[nodiscard]] async::Task<void> loadDxcc();

  // -1 when no row matches.
  [[nodiscard]] std::int64_t findCallsignDxccId(std::string_view callsign) const;
  // Empty when no row matches.
  [[nodiscard]] std::string findCallSignContinent(std::string_view callsign) const;
  [[nodiscard]] std::optional<std::int64_t> findCallsignCqZone(std::string_view callsign) const;
  [[nodiscard]] std::optional<std::int64_t> findCallsignItuZone(std::string_view callsign) const;
  // One call sign of each entity the table places (a prefix of its own with "1ABC" or "ABC" after it),
  // for rules that ask whether anybody at all could be a caller; empty before loading.
  [[nodiscard]] const std::vector<std::string>& sampleCallsigns() const;
  // The primary prefix of the callsign's entity (the first row of the entity, "XE" for XE2ABC), empty
  // when no row matches.
  [[nodiscard]] std::string findCallsignPrimaryPrefix(std::string_view callsign) const;

  // The longest left part of `prefix` that is a key of the table.
  [[nodiscard]] const PrefixRow* _findMatchPrefixData(std::string_view prefix) const;

  [[nodiscard]] std::size_t rowCount() const { return _table ? _table->rows.size() : 0; }

 private:
  struct Table {
    std::vector<PrefixRow> rows;
    std::unordered_map<std::string_view, std::size_t> byKey;  // views into `rows`
    std::unordered_map<std::int64_t, std::size_t> firstRowOfEntity;
    // sampleCallsigns' answer, made when first asked (main loop only).
    mutable std::optional<std::vector<std::string>> sampleCalls;
  };

  [[nodiscard]] const PrefixRow* _findCallsign(std::string_view callsign) const;
  void _assign(std::vector<PrefixRow> rows);
  [[nodiscard]] async::Task<std::vector<PrefixRow>> _loadSnapshot();

  db::AppDatabase& _database;
  std::shared_ptr<const Table> _table;
};

// The rows of a table text in the "#dxcc-tsv v1" form (the built-in one by default), in text order.
[[nodiscard]] std::vector<PrefixRow> parsePrefixRows(std::string_view text);
[[nodiscard]] std::vector<PrefixRow> parsePrefixRows();

}  // namespace voxtrel::dxcc
