// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/log_context_buffer.h"

namespace voxtrel::logging {

// Keeps the latest 200 items in a queue: a full one drops its oldest before taking another. A dump
// counts items, not lines, and moves the lines out before emptying the queue.
void LogContextBuffer::add(std::vector<std::string> lines) {
  if (_items.size() == kCapacity) _items.pop_front();
  _items.push_back(std::move(lines));
}

std::vector<std::string> LogContextBuffer::takeDump() {
  std::vector<std::string> dump;
  dump.push_back("--- CONTEXT DUMP (" + std::to_string(_items.size()) + " entries) ---");
  for (auto& item : _items) {
    for (auto& line : item) dump.push_back(std::move(line));
  }
  dump.push_back("--- END CONTEXT DUMP ---");
  _items.clear();
  return dump;
}

}  // namespace voxtrel::logging
