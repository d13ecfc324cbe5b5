// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace voxtrel::platform {

// Temporary files and folders that the process using them holds a lock on for as long as it lives: what a
// killed process left behind is told from what a running one still uses by the lock alone, so the next
// start removes the one and never the other. A name appears only once its lock is held.

// A folder `<prefix>XXXXXX` of its own in `parent`, removed with everything in it when this goes.
class HeldTemporaryFolder {
 public:
  // Raises std::runtime_error when no folder can be made there.
  HeldTemporaryFolder(const std::filesystem::path& parent, std::string_view prefix);
  HeldTemporaryFolder(const HeldTemporaryFolder&) = delete;
  HeldTemporaryFolder& operator=(const HeldTemporaryFolder&) = delete;
  ~HeldTemporaryFolder();
  [[nodiscard]] const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
  int _lock = -1;
};

// A file `<prefix>XXXXXX<suffix>` in `parent` holding `text`, readable by this user alone, removed when
// this goes.
class HeldTemporaryFile {
 public:
  // Raises std::runtime_error when it cannot be made or written.
  HeldTemporaryFile(const std::filesystem::path& parent, std::string_view prefix, std::string_view suffix,
                    const std::string& text);
  HeldTemporaryFile(const HeldTemporaryFile&) = delete;
  HeldTemporaryFile& operator=(const HeldTemporaryFile&) = delete;
  ~HeldTemporaryFile();
  [[nodiscard]] const std::filesystem::path& path() const { return _path; }

 private:
  std::filesystem::path _path;
  int _descriptor = -1;
};

// Removes the held files and folders of `parent` whose names begin with one of `prefixes` and which no
// process holds any more (this user's only; links are never followed). Answers what it removed.
std::vector<std::filesystem::path> removeAbandonedTemporaries(const std::filesystem::path& parent,
                                                              const std::vector<std::string>& prefixes);

}  // namespace voxtrel::platform
