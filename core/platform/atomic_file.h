#pragma once

#include <filesystem>
#include <string>

namespace voxtrel::platform {

// Writes the whole text into a temporary file of its own beside the target, makes it durable, then
// renames it over the target, so the target is always whole: the old one or the new one, never a part.
// Makes the folder when it is missing. Raises std::runtime_error (naming the file and the reason) when it
// cannot, and leaves no temporary file behind.
void writeFileAtomically(const std::filesystem::path& target, const std::string& text);

}  // namespace voxtrel::platform
