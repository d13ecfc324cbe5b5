#pragma once

#include <filesystem>
#include <string>

namespace voxtrel {

// The bytes of a whole file; raises `std::system_error` when it cannot be opened or read.
[[nodiscard]] std::string readWholeFile(const std::filesystem::path& path);

}  // namespace voxtrel
