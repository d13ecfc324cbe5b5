// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/output_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <stdexcept>

namespace voxtrel::testing {

// Redirects the stream's descriptor to a file in a temporary folder, keeping a duplicate of the
// old target for the destructor to put back.
OutputCapture::OutputCapture(std::FILE* stream)
    : _stream(stream), _descriptor(::fileno(stream)), _saved(::dup(_descriptor)) {
  // Text buffered earlier belongs to the old target.
  std::fflush(_stream);
  const int file = ::open((_folder / "captured").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (_saved < 0 || file < 0 || ::dup2(file, _descriptor) < 0) throw std::runtime_error("cannot capture the output");
  ::close(file);
}

OutputCapture::~OutputCapture() {
  // Flushes while the descriptor still points at the file.
  std::fflush(_stream);
  ::dup2(_saved, _descriptor);
  ::close(_saved);
}

std::string OutputCapture::text() const {
  std::fflush(_stream);
  return readFile(_folder / "captured");
}

}  // namespace voxtrel::testing
