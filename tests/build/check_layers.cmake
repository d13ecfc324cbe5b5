# SPDX-License-Identifier: GPL-3.0-or-later
# The include rules that keep the engine's layers pointing one way. Fails naming every include that
# breaks one. Run with -DCORE=<core folder>.
set(violations "")

# Lists every project include of the files matching `glob` whose target matches `forbidden`, except the
# targets matching `allowed`.
function(forbid description glob forbidden allowed)
  file(GLOB_RECURSE files RELATIVE ${CORE} ${CORE}/${glob})
  foreach(file ${files})
    file(STRINGS ${CORE}/${file} includes REGEX "^#include \"")
    foreach(line ${includes})
      string(REGEX REPLACE "^#include \"([^\"]+)\".*" "\\1" target "${line}")
      if(target MATCHES "${forbidden}" AND NOT (allowed AND target MATCHES "${allowed}"))
        list(APPEND violations "${description}: ${file} includes ${target}")
      endif()
    endforeach()
  endforeach()
  set(violations "${violations}" PARENT_SCOPE)
endfunction()

set(above_logging "^(logging|audio|db|dxcc|contest_type|contest_run|training|settings|callsign|app|crash|ui)/")
forbid("the async runtime reports, it does not log" "async/*" "${above_logging}" "")
forbid("the async runtime knows no port" "async/*" "^platform/" "")
forbid("platform reports, it does not log" "platform/*" "${above_logging}" "")
forbid("common helpers stand on nothing but each other" "common/*" "." "^common/")
forbid("the uncaught-error hook sits below logging" "error_handling.*" "${above_logging}" "")
forbid("logging does not know the crash reports that use it" "logging/*" "^crash/" "")
forbid("audio does not know the training layer" "audio/*" "^training/" "")
forbid("the contest rules do not know the training layer" "contest_type/*" "^training/" "")
forbid("the random source is a leaf" "common/session_random.*" "/" "^common/session_random\\.h$")
forbid("the difficulty table is a leaf" "training/training_difficulty.*" "/" "^training/training_difficulty\\.h$")
# The session engine's rooms: the run composes the simulated world and the operator's side, which meet
# only in what both share (the clock, the timeline, the score, the commands, the typed fields).
forbid("the world does not know the operator's keys" "contest_run/world/*" "^contest_run/operator/" "")
forbid("the world does not start or stop the run" "contest_run/world/*" "^contest_run/run/" "")
forbid("the operator's side does not start or stop the run" "contest_run/operator/*" "^contest_run/run/" "")
forbid("what the world and the operator share sits below both" "contest_run/shared/*"
       "^contest_run/(run|world|operator)/" "")
forbid("the QSO machines know no run" "contest_run/qso_machines/*" "^contest_run/(run|world|operator|shared)/" "")
foreach(below training audio db dxcc contest_type callsign settings logging platform common async crash)
  forbid("the session engine sits above ${below}" "${below}/*" "^contest_run/" "")
endforeach()
foreach(below contest_run/verify contest_run/assist contest_run/band)
  forbid("the session engine's rooms sit above ${below}" "${below}/*" "^contest_run/(run|world|operator)/" "")
endforeach()
forbid("contest_run does not know app" "contest_run/*" "^app/" "")
forbid("only the screens know the screens" "*.h" "^ui/" "")
forbid("only the screens know the screens" "*.cc" "^ui/" "")

# The screens, and the library's entry that builds them.
list(FILTER violations EXCLUDE REGEX "^only the screens know the screens: (ui|api)/")
if(violations)
  list(REMOVE_DUPLICATES violations)
  string(REPLACE ";" "\n" violations "${violations}")
  message(FATAL_ERROR "Layer rules broken:\n${violations}")
endif()
message(STATUS "Every include points down")
