// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <memory>
#include <system_error>

#include "common/read_file.h"
#include "logging/rotating_file_output.h"
#include "common/time_format.h"

namespace voxtrel::logging {
namespace {

// Packs a summary and log files into a ZIP that takes the target's place in a single step. Entries
// are registered from memory, libzip compresses and writes them when the archive is closed, and
// the finished staging file is then flushed, renamed over the target and its folder flushed. An
// error on that path removes the staging file and reaches the caller as an exception.
constexpr zip_uint32_t kEntryMode = 0100644;  // a regular file, rw-r--r--

struct ArchiveCloser {
  void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ArchivePtr = std::unique_ptr<zip_t, ArchiveCloser>;

[[noreturn]] void fail(const std::string& what, zip_t* archive) {
  throw LogArchiveError(what + ": " + zip_strerror(archive));
}

void addEntry(zip_t* archive, const std::string& name, const std::string& bytes, std::time_t now) {
  // The bytes stay alive in the caller until the archive is closed; libzip reads them then.
  zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
  if (source == nullptr) fail("cannot add " + name, archive);
  const zip_int64_t index = zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
  if (index < 0) {
    // libzip takes over the source only when the add succeeds, so after a failure it must be freed
    // here.
    zip_source_free(source);
    fail("cannot add " + name, archive);
  }
  const auto entry = static_cast<zip_uint64_t>(index);
  // Unix permissions sit in the upper 16 bits of the external attributes: 0100644 is 0x81A4,
  // stored as 0x81A40000.
  if (zip_set_file_compression(archive, entry, ZIP_CM_DEFLATE, 0) != 0 ||
      zip_file_set_external_attributes(archive, entry, 0, ZIP_OPSYS_UNIX, kEntryMode << 16) != 0 ||
      zip_file_set_mtime(archive, entry, now, 0) != 0) {
    fail("cannot describe " + name, archive);
  }
}

void syncPath(const std::filesystem::path& path, int flags) {
  const int descriptor = ::open(path.c_str(), flags | O_CLOEXEC);
  if (descriptor < 0) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  const int synced = ::fsync(descriptor);
  // Saved at once because close may overwrite errno.
  const int error = errno;
  ::close(descriptor);
  if (synced != 0) throw std::system_error(error, std::generic_category(), "cannot flush " + path.string());
}

}  // namespace

std::string diagnosticArchiveName(std::chrono::system_clock::time_point now) {
  return "voxtrel-diagnostics-" + formatLocalTime(now, "%Y%m%d-%H%M%S") + ".zip";
}

void writeLogArchive(const std::filesystem::path& target, const std::string& summary,
                     const std::vector<std::filesystem::path>& logFiles, std::chrono::system_clock::time_point now) {
  // A bare file name has an empty parent, so the current folder stands in. Staging in the target's
  // own folder avoids a rename across file systems, which would fail.
  const std::filesystem::path folder = target.has_parent_path() ? target.parent_path() : ".";
  std::string staging = (folder / ("." + target.filename().string() + ".XXXXXX")).string();
  const int reserved = ::mkstemp(staging.data());
  if (reserved < 0) throw std::system_error(errno, std::generic_category(), "cannot write in " + folder.string());
  // The archive is for reading elsewhere, not a private file.
  ::fchmod(reserved, 0644);
  ::close(reserved);
  const std::filesystem::path stagingPath = staging;
  try {
    int error = 0;
    ArchivePtr archive(zip_open(staging.c_str(), ZIP_TRUNCATE, &error));
    if (!archive) {
      zip_error_t reason;
      zip_error_init_with_code(&reason, error);
      const std::string text = zip_error_strerror(&reason);
      zip_error_fini(&reason);
      throw LogArchiveError("cannot create the archive: " + text);
    }
    const std::time_t stamp = std::chrono::system_clock::to_time_t(now);
    std::vector<std::string> contents;
    // libzip holds pointers into these strings until the close. Without the reserve, growth could
    // move a short string's bytes and leave those pointers dangling.
    contents.reserve(logFiles.size());
    addEntry(archive.get(), "diagnostic-summary.txt", summary, stamp);
    for (const auto& file : logFiles) {
      contents.push_back(readWholeFile(file, RotatingFileOutput::kLargestReadBytes));
      addEntry(archive.get(), "logs/" + file.filename().string(), contents.back(), stamp);
    }
    // A failed close leaves the archive open, so its owner still discards it; a successful one
    // frees it, hence the release.
    if (zip_close(archive.get()) != 0) fail("cannot write the archive", archive.get());
    (void)archive.release();
    syncPath(stagingPath, O_RDONLY);
    std::filesystem::rename(stagingPath, target);
    // Makes the rename itself durable. If this fails, the call throws although the new archive is
    // already in place.
    syncPath(folder, O_RDONLY | O_DIRECTORY);
  } catch (...) {
    // The error_code form keeps a failed removal from replacing the original exception.
    std::error_code ignored;
    std::filesystem::remove(stagingPath, ignored);
    throw;
  }
}

}  // namespace voxtrel::logging
