# What a test takes of the machine, for `./build.sh test`, which runs more tests at once than there are
# cores and gives ctest four slots of the resource "cpu" for each core: a test that computes takes a core
# (four slots), a desktop test, which mostly waits on the window and on a run's real time, a quarter of one.
set(VOXTREL_TEST_TAKES_A_CORE cpu:4)
set(VOXTREL_TEST_TAKES_A_QUARTER_CORE cpu:1)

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
        set(share ${VOXTREL_TEST_TAKES_A_QUARTER_CORE})
      else()
        set(share ${VOXTREL_TEST_TAKES_A_CORE})
      endif()
      set_tests_properties(${test} PROPERTIES RESOURCE_GROUPS ${share})
    endif()
  endforeach()
endfunction()
