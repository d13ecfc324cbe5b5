#include "common/read_file.h"

#include <cerrno>
#include <fstream>
#include <sstream>
#include <system_error>

namespace voxtrel {

std::string readWholeFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
  std::ostringstream content;
  content << file.rdbuf();
  if (file.bad()) throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
  return std::move(content).str();
}

}  // namespace voxtrel
