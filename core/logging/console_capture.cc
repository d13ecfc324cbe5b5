// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/console_capture.h"

#include <iostream>
#include <mutex>
#include <streambuf>
#include <string>

#include "logging/log.h"
#include "async/main_loop.h"

namespace voxtrel::logging {
namespace {
// Set while a captured print is being logged; a print raised meanwhile must not recurse into the logger.
bool capturingPrint = false;

// Asks for the loop only once one exists; before that, prints take the direct route.
bool onLoopThread() { return async::hasMainLoop() && async::mainLoop().isLoopThread(); }
}  // namespace

// Collects characters until a line feed or a flush, then emits them as one line. It sets up no put
// area, so output arrives through overflow or xsputn.
class ConsoleCapture::LineBuffer final : public std::streambuf {
 public:
  explicit LineBuffer(std::streambuf* original) : _original(original) {}

  void flushPartialLine() {
    std::lock_guard lock(_mutex);
    if (!_line.empty()) _emit();
  }

 protected:
  int_type overflow(int_type character) override {
    if (traits_type::eq_int_type(character, traits_type::eof())) return traits_type::not_eof(character);
    std::lock_guard lock(_mutex);
    _append(traits_type::to_char_type(character));
    return character;
  }

  std::streamsize xsputn(const char* text, std::streamsize count) override {
    std::lock_guard lock(_mutex);
    for (std::streamsize i = 0; i < count; ++i) _append(text[i]);
    return count;
  }

  int sync() override {
    std::lock_guard lock(_mutex);
    // A flush ends the line early: "ab", flush, "c\n" gives two records, "ab" and "c". After
    // std::endl nothing is left to emit.
    if (!_line.empty()) _emit();
    return 0;
  }

 private:
  void _append(char c) {
    if (c == '\n') {
      _emit();
    } else {
      _line += c;
    }
  }

  void _emit() {
    // Emptied before logging, so a print raised meanwhile starts its own line instead of repeating
    // this one.
    std::string line = std::move(_line);
    _line.clear();
    if (capturingPrint || !onLoopThread()) {
      line += '\n';
      _original->sputn(line.data(), static_cast<std::streamsize>(line.size()));
      _original->pubsync();
      return;
    }
    capturingPrint = true;
    struct ClearFlag {
      ~ClearFlag() { capturingPrint = false; }
    } clearFlag;
    log().debug(line, "stdout");
  }

  std::streambuf* _original;
  // Recursive because a print raised while logging re-enters this buffer on the same thread.
  std::recursive_mutex _mutex;
  std::string _line;
};

ConsoleCapture::ConsoleCapture()
    : _buffer(std::make_unique<LineBuffer>(std::cout.rdbuf())), _original(std::cout.rdbuf(_buffer.get())) {}

ConsoleCapture::~ConsoleCapture() {
  // Must come before the buffer is detached; the member itself is destroyed only after std::cout
  // has let go of it.
  _buffer->flushPartialLine();
  std::cout.rdbuf(_original);
}

}  // namespace voxtrel::logging
