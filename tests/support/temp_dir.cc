// SPDX-License-Identifier: GPL-3.0-or-later
#include "temp_dir.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace voxtrel::testing {

// Creates a uniquely named folder and deletes it on destruction, ignoring errors there; the two
// helpers read and write whole files in binary mode.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "voxtrel-test-XXXXXX").string();
  // mkdtemp writes the final name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back('\0');
  if (mkdtemp(buffer.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  _path = buffer.data();
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may have made folders read-only; give write access back so that everything can go.
  for (auto it = std::filesystem::recursive_directory_iterator(_path, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Access is granted before increment() tries to enter the folder, so a locked one can still be
    // walked.
    std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add,
                                 ignored);
  }
  std::filesystem::permissions(_path, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(_path, ignored);
}

// A file that cannot be opened gives an empty string, just as an empty file does.
std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void writeFile(const std::filesystem::path& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace voxtrel::testing
