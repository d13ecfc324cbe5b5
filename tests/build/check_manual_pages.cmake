# SPDX-License-Identifier: GPL-3.0-or-later
# Each manual page renders with man -l without a warning and has the sections a user looks for. Run with
# -DPAGES=<page.1.gz|…>.
string(REPLACE "|" ";" pages "${PAGES}")
foreach(page IN LISTS pages)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env MANWIDTH=80 man --warnings -l ${page}
                  RESULT_VARIABLE status OUTPUT_VARIABLE text ERROR_VARIABLE warnings)
  if(NOT status EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "man -l ${page} ended with ${status}:\n${warnings}")
  endif()
  foreach(section NAME SYNOPSIS DESCRIPTION OPTIONS FILES ENVIRONMENT EXAMPLES)
    if(NOT text MATCHES "\n${section}\n")
      message(FATAL_ERROR "${page} has no ${section}:\n${text}")
    endif()
  endforeach()
endforeach()
message(STATUS "The manual pages render")
