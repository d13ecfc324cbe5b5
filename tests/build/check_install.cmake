# SPDX-License-Identifier: GPL-3.0-or-later
# Installs the build into a fresh folder and checks the layout: the relocatable bundle in lib/voxtrel
# (the library in its lib/, the assets beside it), both programs linked into bin/, the desktop entry,
# icon and AppStream data in their XDG places, the manual pages and the package's documents. The desktop
# entry and the AppStream data pass their validators, the AppStream release is the project's version,
# and every screenshot it shows is one of docs/screenshots. Run with -DBUILD=<build folder>
# -DPREFIX=<empty folder> -DSOURCE=<source folder> -DVERSION=<project version>.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(expected lib/voxtrel/voxtrel lib/voxtrel/voxtrel-sim lib/voxtrel/lib/libvoxtrel-core.so
                 lib/voxtrel/assets/callsign/callsigns.txt lib/voxtrel/assets/voice/Global/ICAO/A.wav
                 lib/voxtrel/assets/fonts/OFL.txt lib/voxtrel/assets/theme/colors-dark.css
                 share/applications/com.voxtrel.app.desktop share/icons/hicolor/scalable/apps/com.voxtrel.app.svg
                 share/metainfo/com.voxtrel.app.metainfo.xml share/man/man1/voxtrel.1.gz
                 share/man/man1/voxtrel-sim.1.gz share/doc/voxtrel/copyright share/doc/voxtrel/changelog.gz)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "the installed layout lacks ${expected}")
  endif()
endforeach()
foreach(program voxtrel voxtrel-sim)
  file(READ_SYMLINK ${PREFIX}/bin/${program} link)
  if(NOT link STREQUAL "../lib/voxtrel/${program}")
    message(FATAL_ERROR "bin/${program} should link to the bundle, not to '${link}'")
  endif()
endforeach()
set(metainfo ${PREFIX}/share/metainfo/com.voxtrel.app.metainfo.xml)
foreach(check "desktop-file-validate;${PREFIX}/share/applications/com.voxtrel.app.desktop"
              "appstreamcli;validate;--pedantic;--no-net;${metainfo}")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${check} failed:\n${output}")
  endif()
endforeach()

file(READ ${metainfo} text)
string(REGEX MATCH "<release version=\"([^\"]*)\"" release "${text}")
if(NOT CMAKE_MATCH_1 STREQUAL VERSION)
  message(FATAL_ERROR "the AppStream data's newest release is '${CMAKE_MATCH_1}', the project's version ${VERSION}")
endif()
string(REGEX MATCHALL "<image>[^<]*</image>" images "${text}")
if(NOT images)
  message(FATAL_ERROR "the AppStream data shows no screenshot")
endif()
foreach(image IN LISTS images)
  string(REGEX REPLACE "^<image>.*/(docs/screenshots/[^/<]+)</image>$" "\\1" shot "${image}")
  if(NOT EXISTS ${SOURCE}/${shot})
    message(FATAL_ERROR "the AppStream data shows ${image}, which is not in docs/screenshots")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "The installed layout is complete")
