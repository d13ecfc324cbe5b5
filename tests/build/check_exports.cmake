# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when libvoxtrel-core.so exports a C++ symbol of ours: everything but the C entry points marked
# VOXTREL_API must stay hidden inside the library.
execute_process(COMMAND nm -D --defined-only ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REGEX MATCHALL "[^\n]*voxtrel[^\n]*" leaked "${symbols}")
list(FILTER leaked EXCLUDE REGEX " voxtrel_[a-z_]+$")
if(leaked)
  string(REPLACE ";" "\n" leaked "${leaked}")
  message(FATAL_ERROR "libvoxtrel-core.so exports internal symbols:\n${leaked}")
endif()
message(STATUS "libvoxtrel-core.so exports only its API")
