# Windows build: the game murok.exe on the Win32 backend, the Windows file
# functions for the headless runner, and the tests that run under Wine.
set(MUROK_WIN32_DIR ${CMAKE_CURRENT_LIST_DIR})
enable_language(RC)

# The headless library gets its files from Win32 instead of POSIX.
# The command-line string the runner builds from argv is plain string code.
target_sources(murok_platform_headless PRIVATE ${MUROK_WIN32_DIR}/win32_files.cpp
  ${MUROK_WIN32_DIR}/win32_device_names.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/platform/posix/posix_command_line.cpp)

set(MUROK_WIN32_MANIFEST ${MUROK_WIN32_DIR}/murok.exe.manifest)
configure_file(${MUROK_WIN32_DIR}/murok.rc.in ${CMAKE_CURRENT_BINARY_DIR}/murok.rc @ONLY)

add_executable(murok WIN32
  ${MUROK_WIN32_DIR}/win32_platform.cpp
  ${MUROK_WIN32_DIR}/win32_pads.cpp
  ${MUROK_INPUT_MAP_SOURCE}
  ${MUROK_WIN32_DIR}/win32_present.cpp
  ${MUROK_WIN32_DIR}/win32_files.cpp
  ${MUROK_WIN32_DIR}/win32_device_names.cpp
  ${MUROK_WIN32_DIR}/win32_sound.cpp
  ${CMAKE_CURRENT_BINARY_DIR}/murok.rc)
set_property(SOURCE ${CMAKE_CURRENT_BINARY_DIR}/murok.rc APPEND PROPERTY OBJECT_DEPENDS ${MUROK_WIN32_MANIFEST})
target_link_libraries(murok PRIVATE murok_include_root)
target_link_libraries(murok PRIVATE murok_engine murok_key_map murok_warnings winmm)
# GUI subsystem (no console), runtime linked in.
target_link_options(murok PRIVATE -mwindows -static -static-libgcc -static-libstdc++)
target_link_options(murok-headless PRIVATE -static -static-libgcc -static-libstdc++)

option(MUROK_WINDOWS_TESTS "Build the Windows test programs and register the Wine tests" ON)
if(MUROK_WINDOWS_TESTS)
  include(${CMAKE_CURRENT_SOURCE_DIR}/tests/windows/windows_tests.cmake)
endif()
