// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/held_temporary.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace voxtrel::platform {
namespace {

namespace fs = std::filesystem;

// The lock inside a held folder.
constexpr const char* kHeld = ".held";
// A name is first made under this prefix, locked, then given its own: a name of ours is always locked by
// its maker until he ends.
constexpr const char* kBeingMade = ".voxtrel-making-";

[[noreturn]] void fail(const std::string& what) { throw std::runtime_error(what + ": " + std::strerror(errno)); }

// A new file of `pattern` (its XXXXXX before `suffix`), open and locked; `pattern` becomes its name.
int lockedNewFile(std::string& pattern, std::size_t suffix) {
  // The name is filled in and the file created in one step, so two makers never share one.
  // Close-on-exec keeps a program started later from inheriting the descriptor, and with it the
  // lock.
  const int descriptor = ::mkostemps(pattern.data(), static_cast<int>(suffix), O_CLOEXEC);
  if (descriptor < 0) fail("cannot make " + pattern);
  // The lock belongs to the open descriptor, not to the name: it survives a rename, and the kernel
  // drops it when the process ends, however it ends.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
    ::close(descriptor);
    ::unlink(pattern.c_str());
    fail("cannot hold " + pattern);
  }
  return descriptor;
}

// Whether nothing holds the lock of `file` any more; a file that cannot be opened is not known to be free.
bool abandoned(const fs::path& file) {
  const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  // This also covers a folder whose lock file is not in place yet: its maker may still be at work,
  // so it counts as in use.
  if (descriptor < 0) return false;
  const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return free;
}

}  // namespace

// The folder is made first, then a locked file inside it is renamed to the lock's final name.
// Whoever finds that name thus finds it already locked. A failure on the way removes the folder,
// since no destructor runs for an object whose constructor threw.
HeldTemporaryFolder::HeldTemporaryFolder(const fs::path& parent, std::string_view prefix) {
  std::string pattern = (parent / (std::string(prefix) + "XXXXXX")).string();
  if (::mkdtemp(pattern.data()) == nullptr) fail("cannot make a temporary folder in " + parent.string());
  _path = pattern;
  std::string lock = (_path / (std::string(kBeingMade) + "XXXXXX")).string();
  try {
    _lock = lockedNewFile(lock, 0);
  } catch (...) {
    std::error_code ignored;
    fs::remove_all(_path, ignored);
    throw;
  }
  if (::rename(lock.c_str(), (_path / kHeld).c_str()) != 0) {
    ::close(_lock);
    std::error_code ignored;
    fs::remove_all(_path, ignored);
    fail("cannot hold " + _path.string());
  }
}

HeldTemporaryFolder::~HeldTemporaryFolder() {
  std::error_code ignored;
  // The lock is let go only after the contents are gone, so a sweep by another process cannot take
  // the folder for abandoned halfway.
  fs::remove_all(_path, ignored);
  ::close(_lock);
}

HeldTemporaryFile::HeldTemporaryFile(const fs::path& parent, std::string_view prefix, std::string_view suffix,
                                     const std::string& text) {
  std::string making = (parent / (std::string(kBeingMade) + "XXXXXX")).string();
  _descriptor = lockedNewFile(making, 0);
  // The last six characters are the ones filled in for the working name: ".voxtrel-making-a1B2c3"
  // with prefix "p-" and suffix ".txt" ends up as "p-a1B2c3.txt".
  const std::string unique = making.substr(making.size() - 6);
  _path = parent / (std::string(prefix) + unique + std::string(suffix));
  const auto abandon = [&](const std::string& what) {
    // Unlinking and closing may change errno, which the message is built from, so it is kept
    // across them.
    const int error = errno;
    ::unlink(making.c_str());
    ::close(_descriptor);
    errno = error;
    fail(what);
  };
  // One write may take only part of the text: if 4 of 10 bytes go out, the next round starts at
  // byte 4 with 6 left. Empty text skips the loop and leaves an empty file.
  for (std::size_t written = 0; written < text.size();) {
    const ssize_t wrote = ::write(_descriptor, text.data() + written, text.size() - written);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) abandon("cannot write " + making);
    written += static_cast<std::size_t>(wrote);
  }
  // The six characters were unique only under the working prefix, so the final name may be taken;
  // the rename then fails instead of replacing that file.
  if (::renameat2(AT_FDCWD, making.c_str(), AT_FDCWD, _path.c_str(), RENAME_NOREPLACE) != 0)
    abandon("cannot name " + _path.string());
}

HeldTemporaryFile::~HeldTemporaryFile() {
  ::unlink(_path.c_str());
  ::close(_descriptor);
}

std::vector<fs::path> removeAbandonedTemporaries(const fs::path& parent, const std::vector<std::string>& prefixes) {
  std::vector<fs::path> removed;
  // A parent that cannot be opened sets this error and gives an empty iteration, so the answer is
  // an empty list and nothing is thrown.
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(parent, error)) {
    const std::string name = entry.path().filename().string();
    bool ours = false;
    for (const auto& prefix : prefixes) ours = ours || name.starts_with(prefix);
    struct stat status {};
    if (!ours || ::lstat(entry.path().c_str(), &status) != 0 || status.st_uid != ::getuid()) continue;
    const bool folder = S_ISDIR(status.st_mode);
    if (!folder && !S_ISREG(status.st_mode)) continue;
    // A folder is judged by the lock file inside it, a file by its own lock. Those this process
    // still holds are spared too, because a second open of the same file conflicts with the first
    // one's lock.
    if (!abandoned(folder ? entry.path() / kHeld : entry.path())) continue;
    std::error_code ignored;
    if (fs::remove_all(entry.path(), ignored) > 0) removed.push_back(entry.path());
  }
  return removed;
}

}  // namespace voxtrel::platform
