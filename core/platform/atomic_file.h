// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <string>

namespace voxtrel::platform {

// Who may read a file the program writes: its own state is the user's alone; a document he saves (an
// export) gets the permissions his umask gives any file he saves.
enum class FileAccess { ownerOnly, asUmaskAllows };

// Writes the whole text into a temporary file of its own beside the target, makes it durable, then
// renames it over the target, so the target is always whole: the old one or the new one, never a part.
// The temporary has no name until it is whole, so a kill while it is written leaves nothing behind (where
// the file system cannot do that, it is named `<target>.tmp-XXXXXX`). A relative target is in the current
// folder. Makes the folder when it is missing. Raises std::runtime_error (naming the file and the reason)
// when it cannot, and leaves no temporary file behind.
void writeFileAtomically(const std::filesystem::path& target, const std::string& text,
                         FileAccess access = FileAccess::ownerOnly);

}  // namespace voxtrel::platform
