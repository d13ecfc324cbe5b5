// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdio>
#include <string>

#include "support/temp_dir.h"

namespace voxtrel::testing {

// Sends one of the process's standard streams (stdout or stderr, by its C stream) to a file while it
// lives, at the file-descriptor level, so writes from any layer are caught.
class OutputCapture {
 public:
  explicit OutputCapture(std::FILE* stream);
  OutputCapture(const OutputCapture&) = delete;
  OutputCapture& operator=(const OutputCapture&) = delete;
  ~OutputCapture();

  // What was written so far.
  [[nodiscard]] std::string text() const;

 private:
  std::FILE* _stream;
  int _descriptor;
  TempDir _folder;
  int _saved;
};

}  // namespace voxtrel::testing
