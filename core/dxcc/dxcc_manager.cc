// SPDX-License-Identifier: GPL-3.0-or-later
#include "dxcc/dxcc_manager.h"

#include <unordered_set>

#include "common/extract_prefix.h"
#include "common/text_parsing.h"
#include "dxcc/prefix_data.h"
#include "logging/log.h"

namespace voxtrel::dxcc {
namespace {

// Finds the DXCC entity of a callsign by matching its prefix against a table in memory. loadDxcc
// takes the rows from the database cache through _loadSnapshot, or from the built-in text through
// parsePrefixRows when the cache is empty or unreadable, and _assign indexes them and puts the
// finished table in place. The lookups reduce the callsign to a prefix and go through
// _findMatchPrefixData; without a table they give their no-match values. Row pointers point into
// the current table, so they must not be kept across another load.
constexpr const char* kCategory = "dxcc";

db::PrefixTableData toTableRow(const PrefixRow& row) {
  return db::PrefixTableData{
      .call = row.call, .dxccId = row.dxccId, .continent = row.continent, .cqz = row.cqz, .ituz = row.ituz};
}

}  // namespace

std::string PrefixRow::toString() const {
  const auto zone = [](const std::optional<std::int64_t>& value) {
    return value ? std::to_string(*value) : std::string("null");
  };
  return "PrefixRow(" + call + ", " + std::to_string(dxccId) + ", " + continent + ", " + zone(cqz) + ", " + zone(ituz) +
         ")";
}

// A row with fewer than five fields or an unreadable entity number ends the whole parse with an
// exception. An unreadable zone only becomes absent, and fields after the fifth are ignored.
std::vector<PrefixRow> parsePrefixRows(std::string_view text) {
  std::vector<PrefixRow> rows;
  for (const auto& line : splitLines(text)) {
    if (line.empty() || line.front() == '#') continue;
    const auto fields = splitText(line, '|');
    if (fields.size() < 5) throw PrefixFormatError("Malformed dxcc row", line);
    const auto entity = parseInteger(fields[1]);
    if (!entity) throw PrefixFormatError("Invalid dxcc entity number", line);
    rows.push_back(PrefixRow{.call = std::string(fields[0]),
                             .dxccId = *entity,
                             .continent = std::string(fields[2]),
                             .cqz = parseInteger(fields[3]),
                             .ituz = parseInteger(fields[4])});
  }
  return rows;
}

std::vector<PrefixRow> parsePrefixRows() { return parsePrefixRows(kBuiltInPrefixTable); }

const PrefixRow* DxccManager::_findMatchPrefixData(std::string_view prefix) const {
  // Lookups run on the loop thread, as loads do, so the table cannot be swapped during one.
  const Table* table = _table.get();
  if (table == nullptr) return nullptr;
  // Cut from the right until a key fits, so the longest key wins: with the keys X and XE, the
  // prefix XE2 is tried first, then XE, which is returned before X is reached.
  for (; !prefix.empty(); prefix.remove_suffix(1)) {
    const auto found = table->byKey.find(prefix);
    if (found != table->byKey.end()) return &table->rows[found->second];
  }
  return nullptr;
}

const PrefixRow* DxccManager::_findCallsign(std::string_view callsign) const {
  return _findMatchPrefixData(extractPrefixView(callsign));
}

std::int64_t DxccManager::findCallsignDxccId(std::string_view callsign) const {
  const auto* row = _findCallsign(callsign);
  return row != nullptr ? row->dxccId : -1;
}

std::string DxccManager::findCallSignContinent(std::string_view callsign) const {
  const auto* row = _findCallsign(callsign);
  return row != nullptr ? row->continent : std::string();
}

std::optional<std::int64_t> DxccManager::findCallsignCqZone(std::string_view callsign) const {
  const auto* row = _findCallsign(callsign);
  return row != nullptr ? row->cqz : std::nullopt;
}

std::optional<std::int64_t> DxccManager::findCallsignItuZone(std::string_view callsign) const {
  const auto* row = _findCallsign(callsign);
  return row != nullptr ? row->ituz : std::nullopt;
}

std::string DxccManager::findCallsignPrimaryPrefix(std::string_view callsign) const {
  const auto* row = _findCallsign(callsign);
  if (row == nullptr) return {};
  const Table* table = _table.get();
  // `at` cannot miss: _assign enters the entity of each row it keeps, and `row` comes from this
  // same table.
  return table->rows[table->firstRowOfEntity.at(row->dxccId)].call;
}

const std::vector<std::string>& DxccManager::sampleCallsigns() const {
  static const std::vector<std::string> kNone;
  const Table* table = _table.get();
  if (table == nullptr) return kNone;
  // Made once per table, at the first question: never on the way to the window.
  if (table->sampleCalls) return *table->sampleCalls;
  std::unordered_set<std::int64_t> placed;
  std::vector<std::string> calls;
  for (const auto& row : table->rows) {
    // An entity counts as placed only after one of its calls passed the lookup below, so when its
    // first row fails, its later rows are still tried.
    if (row.call.empty() || placed.contains(row.dxccId)) continue;
    const bool endsInDigit = row.call.back() >= '0' && row.call.back() <= '9';
    // A digit is added only where the key does not end in one: XE gives XE1ABC, XE2 gives XE2ABC.
    std::string call = row.call + (endsInDigit ? "ABC" : "1ABC");
    // Keys the lookups never match ("3DA", "HK0/a", "*TA1") give calls of other entities: left out.
    if (findCallsignDxccId(call) != row.dxccId) continue;
    placed.insert(row.dxccId);
    calls.push_back(std::move(call));
  }
  table->sampleCalls = std::move(calls);
  return *table->sampleCalls;
}

void DxccManager::_assign(std::vector<PrefixRow> rows) {
  auto table = std::make_shared<Table>();
  table->rows.reserve(rows.size());
  std::unordered_set<std::string> keys;
  for (auto& row : rows) {
    // The first row of a key wins. The set holds a copy of the key, as the row itself is moved
    // away below.
    if (!keys.insert(row.call).second) {
      logging::log().warn("duplicate dxcc prefix", kCategory, {.fields = {{"call", row.call}}});
      continue;
    }
    table->rows.push_back(std::move(row));
  }
  // Keys are views into the rows, so the index is built once the rows no longer move.
  table->byKey.reserve(table->rows.size());
  for (std::size_t i = 0; i < table->rows.size(); ++i) {
    // emplace keeps an entry that is already there: if rows 4 and 5 share an entity,
    // firstRowOfEntity stays at 4. The order of the incoming rows therefore decides the primary
    // prefix.
    table->byKey.emplace(table->rows[i].call, i);
    // The table lists each entity's primary prefix first.
    table->firstRowOfEntity.emplace(table->rows[i].dxccId, i);
  }
  // Replaced only when both indexes are complete. The sample calls belong to the old table, so
  // they are made anew for this one.
  _table = std::move(table);
}

async::Task<std::vector<PrefixRow>> DxccManager::_loadSnapshot() {
  std::vector<PrefixRow> rows;
  try {
    for (auto& cached : co_await _database.allPrefixes()) {
      rows.push_back(PrefixRow{.call = std::move(cached.call),
                               .dxccId = cached.dxccId,
                               .continent = std::move(cached.continent),
                               .cqz = cached.cqz,
                               .ituz = cached.ituz});
    }
  } catch (const std::exception& error) {
    logging::log().warn("dxcc cache read failed, loading bundled data", kCategory, {.error = error});
    // A failed read must look like an empty cache, as loadDxcc turns to the built-in rows only
    // when it gets none.
    rows.clear();
  }
  co_return rows;
}

async::Task<void> DxccManager::loadDxcc() {
  auto cached = co_await _loadSnapshot();
  if (!cached.empty()) {
    // Counted before the rows are moved away, so it includes duplicates that _assign then leaves
    // out.
    const auto count = static_cast<std::int64_t>(cached.size());
    _assign(std::move(cached));
    logging::log().info("dxcc loaded", kCategory, {{"source", "db"}, {"rows", count}});
    co_return;
  }
  auto rows = parsePrefixRows();
  // The lookups need the rows in memory only: the cache for the next start is written behind them, so the
  // first start does not wait for thousands of inserts. Later statements of the database queue behind it.
  std::vector<db::PrefixTableData> tableRows;
  tableRows.reserve(rows.size());
  // Copies, because the originals move into the lookup table below while the write may still be
  // running.
  for (const auto& row : rows) tableRows.push_back(toTableRow(row));
  // Parameters are kept in the coroutine's frame, whereas captures would die with the lambda
  // object at the end of this statement, before a suspended write resumes. The database is passed
  // by reference and must outlive the write. Nobody awaits the detached task, so a failed write is
  // caught inside it.
  [](db::AppDatabase& database, std::vector<db::PrefixTableData> written) -> async::Task<void> {
    try {
      co_await database.replacePrefixes(std::move(written));
    } catch (const std::exception& error) {
      logging::log().warn("dxcc cache write failed, continuing without cache", kCategory, {.error = error});
    }
  }(_database, std::move(tableRows))
                                                                                 .detach();
  const auto count = static_cast<std::int64_t>(rows.size());
  _assign(std::move(rows));
  logging::log().info("dxcc loaded", kCategory, {{"source", "bundled"}, {"rows", count}, {"dataVersion", 1}});
}

}  // namespace voxtrel::dxcc
