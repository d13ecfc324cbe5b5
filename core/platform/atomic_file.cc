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
  void reset(int fd) {
    close();
    _fd = fd;
  }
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

}  // namespace

void writeFileAtomically(const fs::path& given, const std::string& text, FileAccess access) {
  const fs::path target = fs::absolute(given);
  const fs::path folder = target.parent_path();
  fs::create_directories(folder);
  const mode_t mode = access == FileAccess::ownerOnly ? 0600 : (0666 & ~currentUmask());
  std::string temporary;
  bool temporaryNamed = false;
  // An unnamed file first: nothing of it is left if the program dies before it is whole.
  Descriptor file(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
  const bool unnamed = file.get() >= 0;
  if (!unnamed) {
    temporary = target.string() + ".tmp-XXXXXX";
    file.reset(::mkostemp(temporary.data(), O_CLOEXEC));
    if (file.get() < 0) throw systemError("cannot create a temporary file for", target, errno);
    temporaryNamed = true;
  }
  try {
    if (!unnamed && ::fchmod(file.get(), mode) != 0) throw systemError("cannot set the permissions of", target, errno);
    writeAll(file.get(), text, target);
    if (unnamed) {
      // Named beside the target once whole, then renamed over it: a link cannot replace a file.
      const std::string self = "/proc/self/fd/" + std::to_string(file.get());
      for (int attempt = 0; !temporaryNamed; ++attempt) {
        temporary = freeNameBeside(target);
        temporaryNamed = ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
        if (!temporaryNamed && (errno != EEXIST || attempt == 10))
          throw systemError("cannot name the temporary file of", target, errno);
      }
    }
    if (file.close() != 0) throw systemError("cannot flush", target, errno);
    if (::rename(temporary.c_str(), target.c_str()) != 0) throw systemError("cannot replace", target, errno);
  } catch (...) {
    if (temporaryNamed) ::unlink(temporary.c_str());
    throw;
  }
  // The rename itself is durable once the folder is.
  const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (directory.get() >= 0) ::fsync(directory.get());
}

}  // namespace voxtrel::platform
