// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "support/fake_directories.h"
#include "support/scoped_logger.h"
#include "support/temp_dir.h"
#include "support/virtual_loop_test.h"

namespace voxtrel::testing {

// A test on virtual time whose platform folders all lie in a fresh folder of its own, with what it logs
// kept in memory.
class FakeDirectoriesTest : public VirtualLoopTest {
 protected:
  ScopedLogger logged;
  TempDir folder;
  FakeDirectories directories{folder.path()};
};

}  // namespace voxtrel::testing
