// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

namespace voxtrel::logging {

// The lines of the last records written, oldest first, so that an error can be shown with what led to it.
class LogContextBuffer {
 public:
  static constexpr std::size_t kCapacity = 200;

  void add(std::vector<std::string> lines);
  // The dump: a header with the item count, every buffered line, a closing line. Empties the buffer.
  [[nodiscard]] std::vector<std::string> takeDump();
  [[nodiscard]] std::size_t size() const { return _items.size(); }
  [[nodiscard]] bool empty() const { return _items.empty(); }

 private:
  std::deque<std::vector<std::string>> _items;
};

}  // namespace voxtrel::logging
