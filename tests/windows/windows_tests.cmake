# Windows test programs, cross-built; CTest runs them under Wine (the
# toolchain's emulator). Included from platform/win32/win32.cmake.
enable_testing()
set(MUROK_WINDOWS_TEST_DIR ${CMAKE_CURRENT_SOURCE_DIR}/tests/windows)

add_executable(murok-window-test ${MUROK_WINDOWS_TEST_DIR}/window_test.cpp)
target_link_libraries(murok-window-test PRIVATE murok_warnings)
target_link_options(murok-window-test PRIVATE -static -static-libgcc -static-libstdc++)

# The first frame of the built-in level, from the Windows headless runner.
set(MUROK_WINDOWS_REF ${CMAKE_CURRENT_BINARY_DIR}/windows-test)
file(MAKE_DIRECTORY ${MUROK_WINDOWS_REF}/empty)
add_test(NAME windows.reference_frame
  COMMAND murok-headless --dir ${MUROK_WINDOWS_REF}/empty --frames 1 --shot 1:${MUROK_WINDOWS_REF}/first-frame.bmp)
set_tests_properties(windows.reference_frame PROPERTIES FIXTURES_SETUP windows_reference TIMEOUT 120)

add_test(NAME windows.window COMMAND murok-window-test $<TARGET_FILE:murok> ${MUROK_WINDOWS_REF}/first-frame.bmp)
set_tests_properties(windows.window PROPERTIES FIXTURES_REQUIRED windows_reference TIMEOUT 180)
