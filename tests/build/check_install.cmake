# Installs the build into a fresh folder and checks that it is the relocatable bundle: the library in
# lib/, the assets beside it. Run with -DBUILD=<build folder> -DPREFIX=<empty folder>.
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed")
endif()
foreach(expected lib/libvoxtrel-core.so assets/callsign/callsigns.txt assets/voice/Global/ICAO/A.wav)
  if(NOT EXISTS ${PREFIX}/${expected})
    message(FATAL_ERROR "the installed bundle lacks ${expected}")
  endif()
endforeach()
file(REMOVE_RECURSE ${PREFIX})
message(STATUS "The installed bundle is complete")
