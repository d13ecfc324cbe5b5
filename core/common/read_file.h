// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <filesystem>
#include <stdexcept>
#include <string>

namespace voxtrel {

// A file that was not read, with the reason alone ("not a regular file", "larger than 64 KB", the
// system's word for a missing or unreadable one) for messages that name the file themselves.
class UnreadableFile : public std::runtime_error {
 public:
  UnreadableFile(const std::filesystem::path& path, std::string reason)
      : std::runtime_error("cannot read " + path.string() + ": " + reason), _reason(std::move(reason)) {}

  [[nodiscard]] const std::string& reason() const { return _reason; }

 private:
  std::string _reason;
};

// The bytes of a regular file of at most `maxBytes`; raises `UnreadableFile` for anything else. A FIFO, a
// device or a socket is refused without waiting on it, and nothing beyond the limit is ever read, even
// from a file that grows meanwhile.
[[nodiscard]] std::string readWholeFile(const std::filesystem::path& path, std::size_t maxBytes);

// "64 KB", "12 MB": a limit as the messages say it.
[[nodiscard]] std::string sizeText(std::size_t bytes);

}  // namespace voxtrel
