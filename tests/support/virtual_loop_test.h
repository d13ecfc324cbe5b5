#pragma once

#include <gtest/gtest.h>

#include "platform/main_loop.h"
#include "platform/virtual_event_loop.h"
#include "support/run_task.h"

namespace voxtrel::testing {

// A test whose main loop is a virtual-time loop, installed for the length of the test.
class VirtualLoopTest : public ::testing::Test {
 protected:
  platform::VirtualEventLoop loop;
  platform::ScopedMainLoop installedLoop{loop};
};

}  // namespace voxtrel::testing
