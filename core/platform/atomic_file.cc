// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>

namespace voxtrel::platform {
namespace fs = std::filesystem;
namespace {

std::runtime_error systemError(const std::string& what, const fs::path& path, int error) {
  return std::runtime_error(what + " " + path.string() + ": " + std::strerror(error));
}

// The process's umask, read without changing it (umask(2) would, for a moment, for every thread).
mode_t currentUmask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.starts_with("Umask:")) return static_cast<mode_t>(std::stoul(line.substr(6), nullptr, 8));
  }
  return 022;
}

class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() { close(); }
  [[nodiscard]] int get() const { return _fd; }
  int close() {
    const int result = _fd >= 0 ? ::close(_fd) : 0;
    _fd = -1;
    return result;
  }

 private:
  int _fd;
};

void writeAll(int fd, const std::string& text, const fs::path& target) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw systemError("cannot write", target, errno);
    }
    written += static_cast<std::size_t>(n);
  }
  if (::fsync(fd) != 0) throw systemError("cannot flush", target, errno);
}

// A free name beside the target, for the finished file to be linked to.
std::string freeNameBeside(const fs::path& target) {
  std::string name = target.string() + ".tmp-XXXXXX";
  const Descriptor placeholder(::mkostemp(name.data(), O_CLOEXEC));
  if (placeholder.get() < 0) throw systemError("cannot create a temporary name for", target, errno);
  ::unlink(name.c_str());
  return name;
}

// Gives the unnamed file a name beside the target: directly where the process may (AT_EMPTY_PATH), else
// through /proc. False when neither can, and nothing was named.
bool nameUnnamed(int fd, const fs::path& target, std::string& name) {
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  for (int attempt = 0; attempt < 10; ++attempt) {
    name = freeNameBeside(target);
    if (::linkat(fd, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != EEXIST && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
      return true;
    if (errno != EEXIST) return false;
  }
  throw systemError("cannot name the temporary file of", target, EEXIST);
}

// The whole text in an unnamed file (nothing of it is left if the program dies before it is whole), named
// beside the target once whole. False, leaving nothing, where the file system cannot make an unnamed file
// or the process cannot name one.
bool writeUnnamed(const fs::path& target, const std::string& text, mode_t mode, std::string& temporary) {
  Descriptor file(::open(target.parent_path().c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  if (file.get() < 0) return false;
  writeAll(file.get(), text, target);
  if (!nameUnnamed(file.get(), target, temporary)) return false;
  if (file.close() != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw systemError("cannot flush", target, error);
  }
  return true;
}

// The whole text in a temporary named beside the target from the start.
void writeNamed(const fs::path& target, const std::string& text, mode_t mode, std::string& temporary) {
  temporary = target.string() + ".tmp-XXXXXX";
  Descriptor file(::mkostemp(temporary.data(), O_CLOEXEC));
  if (file.get() < 0) throw systemError("cannot create a temporary file for", target, errno);
  try {
    if (::fchmod(file.get(), mode) != 0) throw systemError("cannot set the permissions of", target, errno);
    writeAll(file.get(), text, target);
    if (file.close() != 0) throw systemError("cannot flush", target, errno);
  } catch (...) {
    ::unlink(temporary.c_str());
    throw;
  }
}

}  // namespace

void writeFileAtomically(const fs::path& given, const std::string& text, FileAccess access) {
  const fs::path target = fs::absolute(given);
  const fs::path folder = target.parent_path();
  fs::create_directories(folder);
  const mode_t mode = access == FileAccess::ownerOnly ? 0600 : (0666 & ~currentUmask());
  std::string temporary;
  if (!writeUnnamed(target, text, mode, temporary)) writeNamed(target, text, mode, temporary);
  if (::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    throw systemError("cannot replace", target, error);
  }
  // The rename itself is durable once the folder is.
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace voxtrel::platform
