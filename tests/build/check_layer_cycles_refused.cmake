# SPDX-License-Identifier: GPL-3.0-or-later
# The layer rules refuse each include that would bring back a folder cycle, and let the includes that point
# down pass. Builds a small tree of one-line files, runs the layer check on it and reads what it names.
# Run with -DCHECK=<check_layers.cmake> -DWORK=<empty folder>.
set(refused
  "common/a.h|platform/directories.h|common helpers stand on nothing but each other"
  "common/b.h|async/task.h|common helpers stand on nothing but each other"
  "common/c.cc|error_handling.h|common helpers stand on nothing but each other"
  "logging/a.h|crash/crash_report.h|logging does not know the crash reports that use it"
  "audio/a.h|training/session_random.h|audio does not know the training layer"
  "contest_type/a.h|training/training_profile.h|the contest rules do not know the training layer"
  "training/a.cc|contest_run/qso_duplicates.h|the session engine sits above training"
  "contest_type/b.cc|contest_run/shared/score_manager.h|the session engine sits above contest_type")
set(allowed
  "platform/a.cc|common/trim.h"
  "crash/a.cc|logging/log.h"
  "training/b.h|audio/pcm.h"
  "training/c.cc|contest_type/qso_duplicates.h"
  "audio/b.cc|common/session_random.h")
file(REMOVE_RECURSE ${WORK})
foreach(case IN LISTS refused allowed)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 target)
  file(WRITE ${WORK}/${file} "#include \"${target}\"\n")
endforeach()
execute_process(COMMAND ${CMAKE_COMMAND} -DCORE=${WORK} -P ${CHECK} RESULT_VARIABLE status OUTPUT_VARIABLE output
                ERROR_VARIABLE output)
if(status EQUAL 0)
  message(FATAL_ERROR "The layer check passed a tree with forbidden includes:\n${output}")
endif()
# CMake wraps its messages: compare with every run of blanks as one space.
string(REGEX REPLACE "[ \t\n]+" " " said "${output}")
foreach(case IN LISTS refused)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  list(GET case 1 target)
  list(GET case 2 rule)
  string(FIND "${said}" "${rule}: ${file} includes ${target}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "Not refused: ${file} including ${target} (${rule}). The check said:\n${output}")
  endif()
endforeach()
foreach(case IN LISTS allowed)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 file)
  string(FIND "${said}" ": ${file} includes" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "Refused an include that points down, from ${file}. The check said:\n${output}")
  endif()
endforeach()
message(STATUS "Every cycle stays broken")
