# SPDX-License-Identifier: GPL-3.0-or-later
# Every C and C++ source of the project is laid out as .clang-format says. Fails naming the files that
# are not. Run with -DSOURCE=<source folder> -DCLANG_FORMAT=<clang-format program>.
set(sources "")
foreach(folder core runner sim tests bench)
  file(GLOB_RECURSE found ${SOURCE}/${folder}/*.cc ${SOURCE}/${folder}/*.h ${SOURCE}/${folder}/*.c)
  list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "/node_modules/")
execute_process(COMMAND ${CLANG_FORMAT} --dry-run --Werror ${sources}
                WORKING_DIRECTORY ${SOURCE} RESULT_VARIABLE status ERROR_VARIABLE complaints)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "Not formatted as .clang-format says (run clang-format -i on them):\n${complaints}")
endif()
message(STATUS "Every source is formatted")
