/*
 * Decides whether a file can serve as the program's database. probeDatabaseFile runs the cheap
 * checks first (file type, size, read access, header bytes), and only then lets probeSchema open
 * the file through SQLite for its version, table names and page check. The first check that fails
 * supplies the answer, and an empty optional means the file can be used.
 */
#include "db/database_probe.h"

#include <SQLiteCpp/SQLiteCpp.h>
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

std::optional<UnusableDatabase> probeSchema(const fs::path& path) {
  SQLite::Database database(immutableUri(path), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
  const int version = database.execAndGet("PRAGMA user_version").getInt();
  if (version > kSchemaVersion) {
    return UnusableDatabase{Kind::unusable,
                            "written by a newer version of Voxtrel (schema version " + std::to_string(version) + ")"};
  }
  // event_log_table is not asked for below, since migrateSchema adds it to version 1 files.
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

}  // namespace

std::optional<UnusableDatabase> probeDatabaseFile(const fs::path& path) {
  std::error_code error;
  // The link itself is looked at first, so a dangling link counts as present and then fails as
  // "not a file".
  const auto status = fs::symlink_status(path, error);
  if (!fs::exists(status)) return std::nullopt;
  if (!fs::is_regular_file(fs::status(path, error))) return UnusableDatabase{Kind::unusable, "not a file"};
  const auto size = fs::file_size(path, error);
  if (error) return UnusableDatabase{Kind::inaccessible, "cannot be read: " + error.message()};
  // Must come before the header check, which an empty file would fail.
  if (size == 0) return std::nullopt;
  if (::access(path.c_str(), R_OK) != 0) return UnusableDatabase{Kind::inaccessible, "cannot be read"};
  if (!hasSqliteHeader(path)) return UnusableDatabase{Kind::unusable, "not an SQLite database"};
  try {
    if (auto unusable = probeSchema(path)) return unusable;
  } catch (const SQLite::Exception& failure) {
    return UnusableDatabase{Kind::unusable, std::string("damaged: ") + failure.what()};
  }
  // Tested last, so a damaged or foreign file is reported as unusable even when it is also
  // read-only.
  if (::access(path.c_str(), W_OK) != 0) return UnusableDatabase{Kind::inaccessible, "read-only"};
  return std::nullopt;
}

}  // namespace voxtrel::db
