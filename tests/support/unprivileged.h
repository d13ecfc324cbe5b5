// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>

namespace voxtrel::testing {

// Runs `body` held back by file permissions, as every user of the program is. Root is not, and the suite
// may run as root: then this very test runs again in a child process that has given up root's power over
// permissions (reading, writing and searching whatever it likes) before it starts, and the test fails
// with it. The child's own report comes first in the output.
inline void asUnprivilegedUser(const std::function<void()>& body) {
  if (::geteuid() != 0 || ::prctl(PR_CAPBSET_READ, CAP_DAC_OVERRIDE, 0, 0, 0) == 0) {
    body();
    return;
  }
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  const std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
  std::fflush(nullptr);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0) << "cannot start the unprivileged run";
  if (child == 0) {
    if (::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0) == 0 &&
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0) == 0) {
      char program[] = "unprivileged-run";
      char* const arguments[] = {program, const_cast<char*>(filter.c_str()), nullptr};
      ::execv("/proc/self/exe", arguments);
    }
    ::_exit(127);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << "the unprivileged run ended by signal " << WTERMSIG(status);
  ASSERT_NE(WEXITSTATUS(status), 127) << "could not give up root's power over file permissions";
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (its report is above)";
}

}  // namespace voxtrel::testing
