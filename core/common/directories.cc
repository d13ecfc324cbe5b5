#include "common/directories.h"

#include <fstream>
#include <system_error>

namespace voxtrel {
namespace fs = std::filesystem;

namespace {

std::string entryType(const fs::file_status& status) {
  switch (status.type()) {
    case fs::file_type::not_found:
      return "notFound";
    case fs::file_type::directory:
      return "directory";
    case fs::file_type::symlink:
      return "link";
    case fs::file_type::regular:
      return "file";
    default:
      // Sockets, devices and pipes are files to the user.
      return "file";
  }
}

std::string describeType(const fs::path& path, bool followLinks) {
  std::error_code error;
  const auto status = followLinks ? fs::status(path, error) : fs::symlink_status(path, error);
  if (error && status.type() != fs::file_type::not_found) return "error";
  return entryType(status);
}

}  // namespace

std::optional<fs::path> documentsPath(const platform::Directories& directories) {
  try {
    return directories.documents();
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

std::vector<fs::path> appDataRoots(const platform::Directories& directories) {
  std::vector<fs::path> roots;
  for (auto lookup : {&platform::Directories::applicationSupport, &platform::Directories::temporary,
                      &platform::Directories::executableFolder}) {
    try {
      roots.push_back((directories.*lookup)());
    } catch (const platform::DirectoryLookupError&) {
      // A root that cannot be looked up is simply not offered.
    }
  }
  return roots;
}

std::optional<WritableDirectory> prepareDirectory(const fs::path& path) {
  std::error_code error;
  fs::create_directories(path, error);
  if (error) return std::nullopt;
  const fs::path probe = path / ".write_probe";
  {
    std::ofstream out(probe, std::ios::binary | std::ios::trunc);
    out << "ok";
    out.flush();
    if (!out) return std::nullopt;
  }
  if (!fs::remove(probe, error) || error) return std::nullopt;
  return WritableDirectory{path};
}

logging::LogValue::Map describeDirectory(const fs::path& path) {
  logging::LogValue::Map description{
      {"path", path.string()},
      {"type", describeType(path, false)},
      {"followed_type", describeType(path, true)},
  };
  std::error_code error;
  const auto resolved = fs::canonical(path, error);
  if (error) {
    description.emplace_back("resolve_error", error.message());
  } else {
    description.emplace_back("resolved", resolved.string());
  }
  return description;
}

}  // namespace voxtrel
