// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <stdexcept>
#include <string_view>

namespace voxtrel::ui {

// An error raised on purpose, for the tests of crash capture in the real window.
class TestFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Raises `TestFault` where VOXTREL_TEST_FAULTS (places separated by commas) names `place`. A finished
// program offers its user no error that nothing handles, yet the crash page has to be tried as a person
// meets it; the places are "run-start" (inside the run's detached start) and "key-press" (inside
// the window's key handler, a GTK signal handler).
void raiseTestFaultIfAsked(std::string_view place);

}  // namespace voxtrel::ui
