// SPDX-License-Identifier: GPL-3.0-or-later
#include "db/lock_holder.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>

namespace voxtrel::db {
namespace {

// Where SQLite takes its locks: the pending, reserved and shared bytes of the database file, and the
// eight lock slots of the write-ahead log's shared-memory file.
constexpr off_t kDatabaseLockStart = 0x40000000;
constexpr off_t kDatabaseLockLength = 512;
constexpr off_t kWalLockStart = 120;
constexpr off_t kWalLockLength = 8;

std::optional<pid_t> holderOf(const std::filesystem::path& path, off_t start, off_t length) {
  const int descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) return std::nullopt;
  struct flock probe {};
  probe.l_type = F_WRLCK;
  probe.l_whence = SEEK_SET;
  probe.l_start = start;
  probe.l_len = length;
  const bool asked = ::fcntl(descriptor, F_GETLK, &probe) == 0;
  ::close(descriptor);
  // An open-file-description lock names no process.
  if (!asked || probe.l_type == F_UNLCK || probe.l_pid <= 0) return std::nullopt;
  return probe.l_pid;
}

std::string nameOf(pid_t process) {
  std::ifstream comm("/proc/" + std::to_string(process) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

}  // namespace

std::optional<std::string> lockHolderOf(const std::filesystem::path& database) {
  auto holder = holderOf(database, kDatabaseLockStart, kDatabaseLockLength);
  if (!holder) holder = holderOf(database.string() + "-shm", kWalLockStart, kWalLockLength);
  if (!holder) return std::nullopt;
  const std::string name = nameOf(*holder);
  return (name.empty() ? std::string("a program") : name) + ", process " + std::to_string(*holder);
}

}  // namespace voxtrel::db
