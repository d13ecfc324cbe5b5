// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>

#include "async/main_loop.h"
#include "async/virtual_event_loop.h"
#include "support/run_task.h"

namespace voxtrel::testing {

// A test whose main loop is a virtual-time loop, installed for the length of the test.
class VirtualLoopTest : public ::testing::Test {
 protected:
  async::VirtualEventLoop loop;
  async::ScopedMainLoop installedLoop{loop};
};

}  // namespace voxtrel::testing
