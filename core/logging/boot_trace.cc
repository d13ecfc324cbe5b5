// SPDX-License-Identifier: GPL-3.0-or-later
#include "logging/boot_trace.h"

namespace voxtrel::logging {

// Numbers steps from 1, padded to two digits: 5 gives "05", 12 stays "12".
std::string BootTrace::_nextNumber() {
  const std::string number = std::to_string(++_counter);
  return number.size() < 2 ? "0" + number : number;
}

}  // namespace voxtrel::logging
