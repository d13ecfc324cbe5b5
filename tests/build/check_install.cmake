# Installs the build into a fresh folder and checks the layout: the relocatable bundle in lib/voxtrel
# (the library in its lib/, the assets beside it), the program linked into bin/, and the desktop entry,
# icon and AppStream data in their XDG places. Run with -DBUILD=<build folder> -DPREFIX=<empty folder>.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(expected lib/voxtrel/voxtrel lib/voxtrel/voxtrel-sim lib/voxtrel/lib/libvoxtrel-core.so
                 lib/voxtrel/assets/callsign/callsigns.txt lib/voxtrel/assets/voice/Global/ICAO/A.wav
                 lib/voxtrel/assets/fonts/OFL.txt lib/voxtrel/assets/theme/colors-dark.css
                 share/applications/com.voxtrel.app.desktop share/icons/hicolor/scalable/apps/com.voxtrel.app.svg
                 share/metainfo/com.voxtrel.app.metainfo.xml)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "the installed layout lacks ${expected}")
  endif()
endforeach()
file(READ_SYMLINK ${PREFIX}/bin/voxtrel link)
if(NOT link STREQUAL "../lib/voxtrel/voxtrel")
  message(FATAL_ERROR "bin/voxtrel should link to the bundle, not to '${link}'")
endif()
foreach(check "desktop-file-validate;${PREFIX}/share/applications/com.voxtrel.app.desktop"
              "appstreamcli;validate;--no-net;${PREFIX}/share/metainfo/com.voxtrel.app.metainfo.xml")
  execute_process(COMMAND ${check} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${check} failed:\n${output}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "The installed layout is complete")
