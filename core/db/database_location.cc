#include "db/database_location.h"

#include <array>
#include <cstring>
#include <fstream>
#include <system_error>
#include <vector>

#include "common/directories.h"
#include "logging/app_logger.h"

namespace voxtrel::db {
namespace fs = std::filesystem;

namespace {

constexpr const char* kCategory = "db";

// A file that is there but does not start like an SQLite database belongs to somebody else: it must be
// neither opened as ours (SQLite would refuse it at the first query) nor overwritten.
bool isForeignFile(const fs::path& path) {
  std::error_code error;
  if (!fs::is_regular_file(path, error) || fs::file_size(path, error) == 0 || error) return false;
  std::array<char, 16> header{};
  std::ifstream in(path, std::ios::binary);
  in.read(header.data(), header.size());
  return in.gcount() < static_cast<std::streamsize>(header.size()) ||
         std::memcmp(header.data(), "SQLite format 3", 16) != 0;
}

std::string joinLines(const std::vector<std::string>& lines) {
  std::string joined;
  for (const auto& line : lines) {
    if (!joined.empty()) joined += '\n';
    joined += line;
  }
  return joined;
}

logging::LogValue optionalText(const std::optional<std::string>& text) {
  return text ? logging::LogValue(*text) : logging::LogValue(nullptr);
}

}  // namespace

DatabaseLocator::DatabaseLocator(const platform::Directories& directories)
    : _directories(directories), _result([this]() -> platform::Task<DatabaseBootstrap> { co_return _prepare(); }) {}

platform::Task<DatabaseBootstrap> DatabaseLocator::ensureDatabaseReady() { co_return co_await _result.get(); }

DatabaseBootstrap DatabaseLocator::_prepare() const {
  const auto roots = appDataRoots(_directories);
  std::vector<std::string> foreignFiles;
  for (std::size_t i = 0; i < roots.size(); ++i) {
    const fs::path folder = roots[i] / "db";
    if (!prepareDirectory(folder)) {
      logging::log().warn("database directory unavailable", kCategory, {.fields = [&] {
                            logging::LogFields fields;
                            for (auto& [key, value] : describeDirectory(folder)) fields.emplace_back(key, value);
                            return fields;
                          }()});
      continue;
    }
    const fs::path databasePath = folder / kDatabaseFileName;
    if (isForeignFile(databasePath)) {
      logging::log().warn("database file is not an SQLite database, leaving it untouched", kCategory,
                          {.fields = {{"path", databasePath.string()}}});
      foreignFiles.push_back("The file " + databasePath.string() +
                             " is not a Voxtrel database; it was left untouched.");
      continue;
    }
    const Migration migration = _migrateLegacyDatabase(databasePath);
    if (migration.error) {
      logging::log().warn("legacy database migration failed", kCategory,
                          {.fields = {{"from", migration.legacyPath ? migration.legacyPath->string() : std::string()},
                                      {"to", databasePath.string()},
                                      {"error", *migration.error}}});
    }
    std::vector<std::string> warningLines = foreignFiles;
    if (i > 0) warningLines.push_back("History is stored in a fallback folder: " + folder.string());
    if (migration.error) warningLines.push_back("Could not migrate the existing history: " + *migration.error);
    std::optional<std::string> warning;
    if (!warningLines.empty()) warning = joinLines(warningLines);
    logging::log().info(
        "database directory resolved", kCategory,
        {{"db_dir", folder.string()},
         {"fallback_index", static_cast<std::int64_t>(i)},
         {"migrated_from", migration.legacyPath ? logging::LogValue(migration.legacyPath->string()) : nullptr},
         {"warning", optionalText(warning)}});
    return DatabaseBootstrap{.directory = folder,
                             .databasePath = databasePath,
                             .fallbackIndex = static_cast<int>(i),
                             .migratedFrom = migration.legacyPath,
                             .warning = warning};
  }
  logging::LogValue::List rootList;
  for (const auto& root : roots) rootList.emplace_back(root.string());
  logging::log().error("no writable database directory, using an in-memory database", kCategory,
                       {.fields = {{"roots", std::move(rootList)}}});
  foreignFiles.push_back(kInMemoryWarning);
  return DatabaseBootstrap{.fallbackIndex = -1, .warning = joinLines(foreignFiles)};
}

DatabaseLocator::Migration DatabaseLocator::_migrateLegacyDatabase(const fs::path& databasePath) const {
  std::error_code error;
  if (fs::exists(databasePath, error) || error) return {};
  const auto documents = documentsPath(_directories);
  if (!documents) return {};
  const fs::path legacyPath = *documents / "voxtrel/db" / kDatabaseFileName;
  if (!fs::is_regular_file(legacyPath, error)) return {};
  const auto copy = [&](const std::string& suffix) {
    fs::copy_file(legacyPath.string() + suffix, databasePath.string() + suffix, fs::copy_options::none, error);
    return !error;
  };
  bool copied = copy("");
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!copied) break;
    std::error_code existsError;
    if (fs::exists(legacyPath.string() + suffix, existsError)) copied = copy(suffix);
  }
  if (!copied) return {legacyPath, error.message()};
  logging::log().info("legacy database migrated", kCategory,
                      {{"from", legacyPath.string()}, {"to", databasePath.string()}});
  return {legacyPath, std::nullopt};
}

}  // namespace voxtrel::db
