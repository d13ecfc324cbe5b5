// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/database_location.h"

#include <array>
#include <system_error>
#include <vector>

#include "platform/writable_directories.h"
#include "common/move_aside.h"
#include "db/database_probe.h"
#include "logging/describe_directory.h"
#include "logging/log.h"
#include "async/task.h"
#include "async/worker_pool.h"

namespace voxtrel::db {
namespace fs = std::filesystem;

namespace {

// Chooses the database path and gets a usable file there before anything opens it. The constructor
// hands the blocking file work to a worker thread, which walks the data roots in order, probes
// what lies at the database path, moves an unusable file aside and copies in a legacy database if
// the path is free. That work returns the chosen location together with a list of findings, and
// the coroutine replays the findings into the log once the worker is done. Warnings gathered from
// rejected roots travel with the final choice, so the user learns why a fallback was taken.
constexpr const char* kCategory = "db";
// SQLite's companions of a database file, in the order the program copies them.
constexpr std::array<const char*, 2> kCompanionSuffixes{"-wal", "-shm"};
constexpr const char* kForeignSuffix = ".not-a-database";
// Goes between the database name and the companion suffix, as in
// "voxtrel_database.sqlite.migrating-wal", so SQLite does not pair a half-copied log with the real
// database path.
constexpr const char* kMigratingSuffix = ".migrating";

// Appends to the whole file name and replaces no extension, because SQLite finds a companion by
// adding "-wal" or "-shm" to the full database name.
fs::path withSuffix(const fs::path& path, const std::string& suffix) { return path.string() + suffix; }

// Moves a file that cannot be our database, and any companions beside it, to the first free
// ".not-a-database" name.
std::optional<fs::path> moveUnusableFileAside(const fs::path& path) {
  const auto aside = moveAside(path, kForeignSuffix);
  if (!aside) return std::nullopt;
  // Companions follow the file under its new name, so SQLite can still pair them there and an old
  // log does not stay beside the path a new database will use. A companion that cannot be renamed
  // does not undo the move.
  for (const char* suffix : kCompanionSuffixes) {
    std::error_code ignored;
    if (fs::exists(withSuffix(path, suffix), ignored)) {
      (void)renameWithoutReplacing(withSuffix(path, suffix), withSuffix(*aside, suffix));
    }
  }
  return aside;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

// An absent value is logged as an explicit null, so the field appears in the entry either way.
logging::LogValue optionalText(const std::optional<std::string>& text) {
  return text ? logging::LogValue(*text) : logging::LogValue(nullptr);
}

logging::LogValue optionalPath(const std::optional<fs::path>& path) {
  return path ? logging::LogValue(path->string()) : logging::LogValue(nullptr);
}

}  // namespace

// What the file-system work found, to be logged on the loop in the order it happened.
struct DatabaseLocator::Finding {
  // The replay tells only info and warning apart; any other level is logged as an error.
  logging::LogLevel level;
  std::string message;
  logging::LogFields fields;
};

struct DatabaseLocator::Prepared {
  DatabaseBootstrap bootstrap;
  std::vector<Finding> findings;
};

// Both the reference to the directories and the captured this are used when the result is
// computed, so the directories and the locator must outlive that work.
DatabaseLocator::DatabaseLocator(const platform::Directories& directories)
    : _directories(directories), _result([this]() -> async::Task<DatabaseBootstrap> {
        // Probing folders and copying a legacy database may take a while: keep the loop free meanwhile.
        auto work = [this] { return _prepare(); };
        Prepared prepared = co_await async::onWorker(async::workerPool(), std::move(work));
        for (auto& finding : prepared.findings) {
          switch (finding.level) {
            case logging::LogLevel::info:
              logging::log().info(finding.message, kCategory, std::move(finding.fields));
              break;
            case logging::LogLevel::warning:
              logging::log().warn(finding.message, kCategory, {.fields = std::move(finding.fields)});
              break;
            default:
              logging::log().error(finding.message, kCategory, {.fields = std::move(finding.fields)});
              break;
          }
        }
        co_return std::move(prepared.bootstrap);
      }) {}

async::Task<DatabaseBootstrap> DatabaseLocator::ensureDatabaseReady() { co_return co_await _result.get(); }

// Returns at the first root whose folder and file both pass. If root 0 holds a read-only database
// and root 1 is fine, the result has fallbackIndex 1 and a two-line warning: the file left
// untouched, then the fallback folder.
DatabaseLocator::Prepared DatabaseLocator::_prepare() const {
  Prepared prepared;
  auto& findings = prepared.findings;
  const auto roots = platform::appDataRoots(_directories);
  std::vector<std::string> warningLines;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const fs::path folder = roots[i] / "db";
    if (!platform::prepareDirectory(folder)) {
      findings.push_back(
          {logging::LogLevel::warning, "database directory unavailable", logging::describeDirectory(folder)});
      continue;
    }
    const fs::path databasePath = folder / kDatabaseFileName;
    if (const auto unusable = probeDatabaseFile(databasePath)) {
      // Must be tested before the move: renaming depends on the rights to the folder, so a file
      // this user cannot read might still be moved away.
      if (unusable->kind == UnusableDatabase::Kind::inaccessible) {
        findings.push_back({logging::LogLevel::warning,
                            "database file inaccessible, trying the next folder",
                            {{"path", databasePath.string()}, {"reason", unusable->reason}}});
        warningLines.push_back("The history database " + databasePath.string() + " " + unusable->reason +
                               "; it was left untouched.");
        continue;
      }
      // Kept under a name that says what it is, so the history can live where it belongs.
      const auto aside = moveUnusableFileAside(databasePath);
      findings.push_back(
          {logging::LogLevel::warning,
           "database file unusable, moved aside",
           {{"path", databasePath.string()}, {"reason", unusable->reason}, {"moved_to", optionalPath(aside)}}});
      if (!aside) {
        warningLines.push_back("The file " + databasePath.string() + " is not a usable Voxtrel database (" +
                               unusable->reason + "); it was left untouched.");
        continue;
      }
      // The path is free from here on, so the migration below can fill it from a legacy database.
      warningLines.push_back("The file " + databasePath.string() + " was not a usable Voxtrel database (" +
                             unusable->reason + "); it was kept as " + aside->string() + ".");
    }
    const Migration migration = _migrateLegacyDatabase(databasePath);
    // The legacy path is set after a failure as well as after a success, so the error has to be
    // tested first. A failed migration does not reject the folder.
    if (migration.error) {
      findings.push_back({logging::LogLevel::warning,
                          "legacy database migration failed",
                          {{"from", migration.legacyPath ? migration.legacyPath->string() : std::string()},
                           {"to", databasePath.string()},
                           {"error", *migration.error}}});
    } else if (migration.legacyPath) {
      findings.push_back({logging::LogLevel::info,
                          "legacy database migrated",
                          {{"from", migration.legacyPath->string()}, {"to", databasePath.string()}}});
    }
    if (i > 0) warningLines.push_back("History is stored in a fallback folder: " + folder.string());
    if (migration.error) warningLines.push_back("Could not migrate the existing history: " + *migration.error);
    std::optional<std::string> warning;
    if (!warningLines.empty()) warning = joinLines(warningLines);
    findings.push_back({logging::LogLevel::info,
                        "database directory resolved",
                        {{"db_dir", folder.string()},
                         {"fallback_index", static_cast<std::int64_t>(i)},
                         {"migrated_from", optionalPath(migration.legacyPath)},
                         {"warning", optionalText(warning)}}});
    prepared.bootstrap = DatabaseBootstrap{.directory = folder,
                                           .databasePath = databasePath,
                                           .fallbackIndex = static_cast<int>(i),
                                           .migratedFrom = migration.legacyPath,
                                           .warning = warning};
    return prepared;
  }
  logging::LogValue::List rootList;
  for (const auto& root : roots) rootList.emplace_back(root.string());
  findings.push_back({logging::LogLevel::error,
                      "no writable database directory, using an in-memory database",
                      {{"roots", std::move(rootList)}}});
  warningLines.push_back(kInMemoryWarning);
  // Directory and path stay unset, which together with index -1 means an in-memory database.
  prepared.bootstrap = DatabaseBootstrap{.fallbackIndex = -1, .warning = joinLines(warningLines)};
  return prepared;
}

// The legacy files are copied under temporary names and renamed into place companions first, the
// database file last: until that final rename there is no database at the new path, so a failure at any
// point leaves nothing that SQLite could open without its log, and the next start tries again.
DatabaseLocator::Migration DatabaseLocator::_migrateLegacyDatabase(const fs::path& databasePath) const {
  std::error_code error;
  // An existing database is never overwritten. A failed check makes exists return false, so the
  // error is tested too and counts as "something may be there".
  if (fs::exists(databasePath, error) || error) return {};
  const auto documents = platform::documentsPath(_directories);
  if (!documents) return {};
  const fs::path legacyPath = *documents / "voxtrel/db" / kDatabaseFileName;
  if (!fs::is_regular_file(legacyPath, error)) return {};

  // The empty suffix stands for the database file itself and must stay first, since the rename
  // loop runs backwards and relies on it coming last.
  std::vector<std::string> suffixes{""};
  for (const char* suffix : kCompanionSuffixes) {
    std::error_code existsError;
    if (fs::exists(withSuffix(legacyPath, suffix), existsError)) suffixes.emplace_back(suffix);
  }
  const auto staging = [&](const std::string& suffix) { return withSuffix(databasePath, kMigratingSuffix + suffix); };
  // Deletes companions at the final path, which is harmless only because the check above found no
  // database there. The legacy files are never touched.
  const auto cleanUp = [&] {
    std::error_code ignored;
    for (const char* suffix : kCompanionSuffixes) fs::remove(withSuffix(databasePath, suffix), ignored);
    for (const auto& suffix : suffixes) fs::remove(staging(suffix), ignored);
  };
  // Companions without a database are left from an earlier attempt or another program: SQLite would
  // replay a stale log over the copied database.
  cleanUp();
  for (const auto& suffix : suffixes) {
    fs::copy_file(withSuffix(legacyPath, suffix), staging(suffix), fs::copy_options::overwrite_existing, error);
    if (error) break;
  }
  // The index is tested and then decremented: with three suffixes the body sees 2, 1, 0, so
  // "-shm", "-wal", then the database. An error stops the loop before the next rename.
  for (std::size_t i = suffixes.size(); !error && i-- > 0;) {
    fs::rename(staging(suffixes[i]), withSuffix(databasePath, suffixes[i]), error);
  }
  if (error) {
    cleanUp();
    // The clean-up uses its own error code, so the message still names the copy or rename that
    // failed.
    return {legacyPath, error.message()};
  }
  return {legacyPath, std::nullopt};
}

}  // namespace voxtrel::db
