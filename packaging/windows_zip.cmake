# The Windows zip of the cross build: murok-VERSION-windows.zip with the game,
# the tools, the demo episode and a short readme, run from its unpacked
# folder. The demo episode comes from the Linux build named by
# MUROK_LINUX_BUILD_DIR (the cross build cannot run its own tools), as
# scripts/test-windows.sh sets it.
set(MUROK_LINUX_BUILD_DIR "" CACHE PATH "Linux build of murok-headless, murok and murok-preview to compare with")
if(NOT MUROK_LINUX_BUILD_DIR)
  return()
endif()
set(MUROK_ZIP_NAME murok-${PROJECT_VERSION}-windows)
set(MUROK_ZIP ${CMAKE_BINARY_DIR}/${MUROK_ZIP_NAME}.zip)
set(MUROK_ZIP_PROGRAMS)
set(MUROK_ZIP_TARGETS)
foreach(program murok murok-level murok-texpack murok-headless)
  if(TARGET ${program})
    list(APPEND MUROK_ZIP_PROGRAMS $<TARGET_FILE:${program}>)
    list(APPEND MUROK_ZIP_TARGETS ${program})
  endif()
endforeach()
string(JOIN "|" MUROK_ZIP_PROGRAMS ${MUROK_ZIP_PROGRAMS})  # one argument of the command below
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows/README.txt.in ${CMAKE_BINARY_DIR}/zip/README.txt @ONLY)
# Made on every build: the demo episode belongs to the other build.
add_custom_target(murok-windows-zip ALL
  COMMAND ${CMAKE_COMMAND} -DOUT=${MUROK_ZIP} -DSTAGE=${CMAKE_BINARY_DIR}/zip/${MUROK_ZIP_NAME}
          -DASSETS=${MUROK_LINUX_BUILD_DIR}/assets -DREADME=${CMAKE_BINARY_DIR}/zip/README.txt
          "-DPROGRAMS=${MUROK_ZIP_PROGRAMS}" -DSTRIP=${CMAKE_STRIP}
          -DEDIT_PAGE=${MUROK_EDIT_PAGE_DIR} -P ${CMAKE_CURRENT_LIST_DIR}/windows/make_zip.cmake
  DEPENDS ${MUROK_ZIP_TARGETS}
  COMMENT "Packing ${MUROK_ZIP_NAME}.zip" VERBATIM)

if(MUROK_WINDOWS_TESTS AND TARGET murok-window-test)
  add_test(NAME windows.zip_runs_from_its_folder
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/windows/zip_test.sh ${MUROK_ZIP} ${CMAKE_COMMAND}
            ${MUROK_LINUX_BUILD_DIR}/murok-headless $<TARGET_FILE:murok-window-test> ${CMAKE_BINARY_DIR}/zip-test)
  set_tests_properties(windows.zip_runs_from_its_folder PROPERTIES TIMEOUT 600 ENVIRONMENT
    "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
endif()
