# SPDX-License-Identifier: GPL-3.0-or-later
# `voxtrel --help` and `voxtrel --version` answer in the terminal and end with status 0 without opening a
# window: run with no display at all and a fresh home, each prints what it should and the home stays
# empty (the program that starts writes its log there first). Run with -DPROGRAM=<voxtrel> -DVERSION=<x.y.z>
# -DHOME=<empty folder>.
set(cases
  "--help|Usage:\n  voxtrel .OPTION.*--version +Print the program's version"
  "--help-all|Usage:\n  voxtrel .OPTION.*--version +Print the program.s version"
  "--version|^voxtrel ${VERSION}\n$"
  "-V|^voxtrel ${VERSION}\n$")
foreach(case IN LISTS cases)
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 argument)
  list(GET case 1 expected)
  file(REMOVE_RECURSE ${HOME})
  file(MAKE_DIRECTORY ${HOME})
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY HOME=${HOME}
                          XDG_DATA_HOME=${HOME}/data XDG_CONFIG_HOME=${HOME}/config ${PROGRAM} ${argument}
                  RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors TIMEOUT 20)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "voxtrel ${argument} ended with ${status}:\n${output}${errors}")
  endif()
  if(NOT output MATCHES "${expected}")
    message(FATAL_ERROR "voxtrel ${argument} printed:\n${output}\nnot what matches: ${expected}")
  endif()
  file(GLOB_RECURSE written ${HOME}/*)
  if(written)
    message(FATAL_ERROR "voxtrel ${argument} started the program, which wrote: ${written}")
  endif()
endforeach()
file(REMOVE_RECURSE ${HOME})
message(STATUS "voxtrel answers --help and --version without a window")
