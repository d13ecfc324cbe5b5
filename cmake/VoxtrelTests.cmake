# SPDX-License-Identifier: GPL-3.0-or-later
# What a test takes of the machine, for `./build.sh test`, which runs more tests at once than there are
# cores (ctest's resource allocation, given by build.sh): a test that computes takes one of the machine's
# cores; a desktop test, which mostly waits on the window and on a run's real time, one of three windows a
# core may drive beside them.
set(VOXTREL_TEST_TAKES_A_CORE cores:1)
set(VOXTREL_TEST_TAKES_A_WINDOW windows:1)

# Labels every test added so far in the calling folder with its family, the first word of its name (build,
# desktop, bench: `ctest -L desktop`), and, unless it says otherwise, gives it its share of the machine.
# Called last in each folder that adds tests.
function(voxtrel_classify_tests)
  get_property(tests DIRECTORY PROPERTY TESTS)
  foreach(test ${tests})
    string(REGEX MATCH "^[a-z]+" family ${test})
    set_property(TEST ${test} APPEND PROPERTY LABELS ${family})
    get_test_property(${test} RESOURCE_GROUPS share)
    if(NOT share)
      if(family STREQUAL desktop)
        set(share ${VOXTREL_TEST_TAKES_A_WINDOW})
      else()
        set(share ${VOXTREL_TEST_TAKES_A_CORE})
      endif()
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS ${share})
    endif()
  endforeach()
endfunction()
