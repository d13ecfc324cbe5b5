// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/database_probe.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>
#include <unistd.h>

#include <array>
#include <cstring>
#include <fstream>
#include <set>

#include "db/schema.h"

namespace voxtrel::db {
namespace fs = std::filesystem;

namespace {

using Kind = UnusableDatabase::Kind;

// The literal has 15 characters and a terminating zero, which is the 16th header byte, so all 16
// bytes are compared. A shorter file already fails on gcount.
bool hasSqliteHeader(const fs::path& path) {
  std::array<char, 16> header{};
  std::ifstream in(path, std::ios::binary);
  in.read(header.data(), header.size());
  return in.gcount() == static_cast<std::streamsize>(header.size()) &&
         std::memcmp(header.data(), "SQLite format 3", header.size()) == 0;
}

// An immutable read-only URI: SQLite takes no lock and creates no companion file, so probing never writes.
std::string immutableUri(const fs::path& path) {
  std::string uri = "file:";
  for (const char c : path.string()) {
    // In a URI "?" starts the query, "#" the fragment and "%" an escape, so a folder "a#b" has to
    // become "a%23b".
    if (c == '%' || c == '?' || c == '#') {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[(static_cast<unsigned char>(c) >> 4U) & 0xFU];
      uri += kHex[static_cast<unsigned char>(c) & 0xFU];
    } else {
      uri += c;
    }
  }
  return uri + "?immutable=1";
}

std::optional<UnusableDatabase> probeSchema(SQLite::Database& database) {
  const int version = database.execAndGet("PRAGMA user_version").getInt();
  if (version > kSchemaVersion) {
    return UnusableDatabase{Kind::unusable,
                            "written by a newer version of Voxtrel (schema version " + std::to_string(version) + ")"};
  }
  std::set<std::string> tables;
  SQLite::Statement names(database, "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%'");
  while (names.executeStep()) tables.insert(names.getColumn(0).getString());
  // Version 0 is a database nobody has set up yet; with tables in it, somebody else did.
  const bool ours = version == 0 ? tables.empty() : tables.contains("qso_table") && tables.contains("prefix_table");
  if (!ours) return UnusableDatabase{Kind::unusable, "another program's database"};
  // Reads every page, so a truncated or overwritten file shows here rather than in the middle of a run.
  const std::string check = database.execAndGet("PRAGMA quick_check(1)").getString();
  if (check != "ok") return UnusableDatabase{Kind::unusable, "damaged: " + check};
  return std::nullopt;
}

bool isDamage(const SQLite::Exception& failure) {
  const int code = failure.getErrorCode();
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// The file alone, read without a lock: quick, and it cannot disturb a program that holds the file.
std::optional<UnusableDatabase> probeImmutable(const fs::path& path) {
  try {
    SQLite::Database database(immutableUri(path), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
    return probeSchema(database);
  } catch (const SQLite::Exception& failure) {
    return UnusableDatabase{Kind::unusable, std::string("damaged: ") + failure.what()};
  }
}

// The file as SQLite itself reads it: with what its write-ahead log holds, under the locks SQLite takes.
// The file alone can look damaged when it is not: after a checkpoint that a full disk cut short (the log
// still holds the pages), or while another program writes it. Nothing is written but SQLite's index of its
// own log (a read-only connection rolls nothing back). Only damage SQLite itself reports counts; a lock, a full disk or
// a read error says nothing of the file and leaves it where it is.
std::optional<UnusableDatabase> probeAsSqliteReads(const fs::path& path) {
  try {
    SQLite::Database database(path.string(), SQLite::OPEN_READONLY);
    return probeSchema(database);
  } catch (const SQLite::Exception& failure) {
    if (isDamage(failure)) return UnusableDatabase{Kind::unusable, std::string("damaged: ") + failure.what()};
    return std::nullopt;
  }
}

}  // namespace

std::optional<UnusableDatabase> probeDatabaseFile(const fs::path& path) {
  std::error_code error;
  const auto status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_regular_file(fs::status(path, error))) return UnusableDatabase{Kind::unusable, "not a file"};
  const auto size = fs::file_size(path, error);
  if (error) return UnusableDatabase{Kind::inaccessible, "cannot be read: " + error.message()};
  if (size == 0) return std::nullopt;
  if (::access(path.c_str(), R_OK) != 0) return UnusableDatabase{Kind::inaccessible, "cannot be read"};
  if (!hasSqliteHeader(path)) return UnusableDatabase{Kind::unusable, "not an SQLite database"};
  if (::access(path.c_str(), W_OK) != 0) {
    if (auto unusable = probeImmutable(path)) return unusable;
    return UnusableDatabase{Kind::inaccessible, "read-only"};
  }
  // Before a file is moved aside, SQLite reads it again as it would in use: damage must be its own word.
  if (probeImmutable(path)) return probeAsSqliteReads(path);
  return std::nullopt;
  return std::nullopt;
}

}  // namespace voxtrel::db
