// SPDX-License-Identifier: GPL-3.0-or-later
#include "common/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cstring>

namespace voxtrel {
namespace {

// Reads a regular file into memory under a size limit, raising `UnreadableFile` on failure. The
// descriptor is closed by its owner on every way out, throws included, and copying is deleted so
// that it is closed once.
class Descriptor {
 public:
  explicit Descriptor(int fd) : _fd(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (_fd >= 0) ::close(_fd);
  }
  [[nodiscard]] int get() const { return _fd; }

 private:
  int _fd;
};

}  // namespace

std::string sizeText(std::size_t bytes) {
  if (bytes >= 1024 * 1024) return std::to_string(bytes / (1024 * 1024)) + " MB";
  return std::to_string(bytes / 1024) + " KB";
}

std::string readWholeFile(const std::filesystem::path& path, std::size_t maxBytes) {
  // Opened without blocking: opening a FIFO for reading would otherwise wait for a writer for ever.
  const Descriptor file(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (file.get() < 0) throw UnreadableFile(path, std::strerror(errno));
  struct stat status {};
  // Asks the open descriptor, not the path, so the checks apply to the very file that is read.
  if (::fstat(file.get(), &status) != 0) throw UnreadableFile(path, std::strerror(errno));
  if (!S_ISREG(status.st_mode)) throw UnreadableFile(path, "not a regular file");
  if (static_cast<std::uint64_t>(status.st_size) > maxBytes)
    throw UnreadableFile(path, "larger than " + sizeText(maxBytes));
  std::string bytes;
  bytes.resize(static_cast<std::size_t>(status.st_size));
  std::size_t filled = 0;
  for (;;) {
    // The reported size is only a first guess: a full buffer grows until a read returns 0, so a
    // file that has grown is still read to its end.
    if (filled == bytes.size()) {
      if (bytes.size() > maxBytes) throw UnreadableFile(path, "larger than " + sizeText(maxBytes));
      // One byte past the limit is room enough to tell: with a limit of 100, a 101st byte fills
      // the buffer and the next pass throws.
      bytes.resize(std::min(maxBytes + 1, bytes.size() + 4096));
    }
    const ssize_t got = ::read(file.get(), bytes.data() + filled, bytes.size() - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw UnreadableFile(path, std::strerror(errno));
    }
    if (got == 0) break;
    filled += static_cast<std::size_t>(got);
  }
  bytes.resize(filled);
  return bytes;
}

}  // namespace voxtrel
