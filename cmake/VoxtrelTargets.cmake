# SPDX-License-Identifier: GPL-3.0-or-later
# Compiler settings shared by every target of our own code.

option(VOXTREL_WARNINGS_AS_ERRORS "Treat compiler warnings in our own code as errors" OFF)

# Designated initialisers that leave members at their defaults are the intended style, not a slip.
set(VOXTREL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wno-missing-field-initializers)

function(voxtrel_our_code target)
  target_compile_options(${target} PRIVATE ${VOXTREL_WARNING_FLAGS})
  if(VOXTREL_WARNINGS_AS_ERRORS)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

# What ships keeps its debug information compressed by the linker: the build's library is a third of its
# size, and the package's debug files cost that much less to write and pack. libbacktrace reads it so. The
# tests and benchmarks, which never ship, link in less than half the time without.
function(voxtrel_compress_debug_information target)
  target_link_options(${target} PRIVATE -Wl,--compress-debug-sections=zlib)
endfunction()

# A program of the bundle (the window program, the command-line tools): it finds libvoxtrel-core.so in
# lib/ beside itself wherever the bundle is moved or installed.
function(voxtrel_bundle_program target)
  voxtrel_our_code(${target})
  voxtrel_compress_debug_information(${target})
  set_target_properties(${target} PROPERTIES
    BUILD_RPATH "$ORIGIN/lib"
    INSTALL_RPATH "$ORIGIN/lib"
    RUNTIME_OUTPUT_DIRECTORY ${VOXTREL_BUNDLE_DIR})
  install(TARGETS ${target} RUNTIME DESTINATION ${VOXTREL_BUNDLE_DESTINATION})
endfunction()

# Headers that most files of a target include, compiled once for the target. That pays where nothing
# caches the compiler's work (a fresh clone's build); under a compiler cache such as ccache each file is
# already compiled once, and a precompiled header would only keep the cache from serving it. The engine
# is left without: clang-tidy reads its files with their compile commands, and cannot read GCC's header.
function(voxtrel_precompile_headers target)
  if(NOT CMAKE_CXX_COMPILER_LAUNCHER)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()
