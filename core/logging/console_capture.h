// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <iosfwd>
#include <memory>

namespace voxtrel::logging {

// Routes every line printed to std::cout into the logger as a debug record in category "stdout", so stray
// prints land in the log file instead of a terminal nobody watches. A print raised while such a record is
// being logged, or from a thread other than the loop's, goes straight to standard output.
class ConsoleCapture {
 public:
  ConsoleCapture();
  ConsoleCapture(const ConsoleCapture&) = delete;
  ConsoleCapture& operator=(const ConsoleCapture&) = delete;
  // Flushes a pending partial line and gives std::cout its own buffer back.
  ~ConsoleCapture();

 private:
  class LineBuffer;
  std::unique_ptr<LineBuffer> _buffer;
  std::streambuf* _original;
};

}  // namespace voxtrel::logging
