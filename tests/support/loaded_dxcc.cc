// SPDX-License-Identifier: GPL-3.0-or-later
#include "loaded_dxcc.h"

#include "logging/app_logger.h"
#include "async/virtual_event_loop.h"
#include "virtual_loop_test.h"

namespace voxtrel::testing {

// Loads the table on the first call by driving the asynchronous load on a short-lived virtual
// loop, and returns that same table on later calls.
const dxcc::DxccManager& loadedDxcc() {
  // Declared before the manager that refers to it, so it is destroyed after it.
  static std::unique_ptr<db::AppDatabase> database = db::AppDatabase::atPath(std::nullopt);
  static std::unique_ptr<dxcc::DxccManager> manager = [] {
    async::VirtualEventLoop loop;
    async::ScopedMainLoop installed(loop);
    auto loaded = std::make_unique<dxcc::DxccManager>(*database);
    runTask(loop, loaded->loadDxcc());
    return loaded;
  }();
  return *manager;
}

}  // namespace voxtrel::testing
