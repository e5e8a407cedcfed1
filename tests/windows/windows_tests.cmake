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

# The same with a level file named on the command line, read from assets\.
add_test(NAME windows.level_reference_frame
  COMMAND bash -c "python3 '${MUROK_WINDOWS_TEST_DIR}/make_runs.py' '${MUROK_WINDOWS_REF}/levels' && \
    '${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:murok-headless>' --dir '${MUROK_WINDOWS_REF}/levels/plain' \
    --frames 1 --shot '1:${MUROK_WINDOWS_REF}/gate-frame.bmp' -- gate.dat")
set_tests_properties(windows.level_reference_frame PROPERTIES FIXTURES_SETUP windows_level_reference TIMEOUT 120)
add_test(NAME windows.window_level COMMAND murok-window-test $<TARGET_FILE:murok> ${MUROK_WINDOWS_REF}/gate-frame.bmp
  ${MUROK_WINDOWS_REF}/levels/plain gate.dat)
set_tests_properties(windows.window_level PROPERTIES FIXTURES_REQUIRED windows_level_reference TIMEOUT 180)

add_executable(murok-preview-test ${MUROK_WINDOWS_TEST_DIR}/preview_test.cpp)
target_link_libraries(murok-preview-test PRIVATE murok_include_root murok_level_layout murok_warnings)
target_link_options(murok-preview-test PRIVATE -static -static-libgcc -static-libstdc++)

# Reserved device names as missing files, and the screenshot's rename.
add_executable(murok-file-rules-test ${MUROK_WINDOWS_TEST_DIR}/file_rules_test.cpp)
target_link_libraries(murok-file-rules-test PRIVATE murok_headless_boot murok_engine murok_platform_headless murok_warnings)
target_link_options(murok-file-rules-test PRIVATE -static -static-libgcc -static-libstdc++)
add_test(NAME windows.file_rules COMMAND murok-file-rules-test)
set_tests_properties(windows.file_rules PROPERTIES TIMEOUT 120)

add_executable(murok-dump-tables ${MUROK_WINDOWS_TEST_DIR}/dump_tables.cpp)
target_link_libraries(murok-dump-tables PRIVATE murok_engine murok_warnings)
target_link_options(murok-dump-tables PRIVATE -static -static-libgcc -static-libstdc++)

# Comparisons with the Linux build, whose directory the test script passes
# (MUROK_LINUX_BUILD_DIR: murok-headless, murok and murok-preview).
set(MUROK_LINUX_BUILD_DIR "" CACHE PATH "Linux build of murok-headless, murok and murok-preview to compare with")
if(MUROK_LINUX_BUILD_DIR)
  add_test(NAME windows.headless_matches_linux
    COMMAND bash ${MUROK_WINDOWS_TEST_DIR}/compare_runs.sh ${MUROK_LINUX_BUILD_DIR}/murok-headless
      $<TARGET_FILE:murok-headless> ${MUROK_WINDOWS_REF}/runs)
  add_test(NAME windows.angle_tables_match_linux
    COMMAND bash ${MUROK_WINDOWS_TEST_DIR}/compare_tables.sh ${MUROK_LINUX_BUILD_DIR}/libmurok_engine.a
      $<TARGET_FILE:murok-dump-tables> ${MUROK_WINDOWS_REF}/tables)
  set_tests_properties(windows.angle_tables_match_linux PROPERTIES TIMEOUT 300)
  set_tests_properties(windows.headless_matches_linux PROPERTIES TIMEOUT 900)
  add_test(NAME windows.save_continues_under_wine
    COMMAND bash ${MUROK_WINDOWS_TEST_DIR}/compare_save.sh ${MUROK_LINUX_BUILD_DIR}/murok-headless
      $<TARGET_FILE:murok-headless> ${MUROK_WINDOWS_REF}/save)
  set_tests_properties(windows.save_continues_under_wine PROPERTIES TIMEOUT 600)
  add_test(NAME windows.preview_matches_linux
    COMMAND bash ${MUROK_WINDOWS_TEST_DIR}/compare_preview.sh ${MUROK_LINUX_BUILD_DIR}/murok-preview
      ${MUROK_LINUX_BUILD_DIR}/murok $<TARGET_FILE:murok-preview-test> $<TARGET_FILE:murok> ${MUROK_WINDOWS_REF}/preview)
  set_tests_properties(windows.preview_matches_linux PROPERTIES TIMEOUT 600)
endif()

# Every Wine test uses the build's own prefix (made by scripts/test-windows.sh),
# never the user's ~/.wine. DISPLAY comes from the caller (Xvfb in the script).
get_property(MUROK_WINDOWS_TESTS_ALL DIRECTORY PROPERTY TESTS)
set_tests_properties(${MUROK_WINDOWS_TESTS_ALL} PROPERTIES ENVIRONMENT
  "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")

# The game still starts, and shows its first frame, where no XInput DLL is
# found: its pads are loaded at run time.
add_test(NAME windows.window_without_xinput
  COMMAND bash -c "WINEDLLOVERRIDES='mscoree,mshtml=;xinput1_4,xinput1_3,xinput9_1_0=d' \
    '${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:murok-window-test>' '$<TARGET_FILE:murok>' \
    '${MUROK_WINDOWS_REF}/first-frame.bmp'")
set_tests_properties(windows.window_without_xinput PROPERTIES FIXTURES_REQUIRED windows_reference TIMEOUT 180
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEARCH=win32;WINEDEBUG=-all")

# murok.exe --keys prints the keys in force of keys.txt and names its mistakes
# (Windows line ends, which the checks drop).
file(MAKE_DIRECTORY ${MUROK_WINDOWS_REF}/keys)
file(WRITE ${MUROK_WINDOWS_REF}/keys/keys.txt "forward = Up\nback = W Down\njump = X\n")
add_test(NAME windows.keys_in_force
  COMMAND bash -c "cd '${MUROK_WINDOWS_REF}/keys' && \
    { '${CMAKE_CROSSCOMPILING_EMULATOR}' '$<TARGET_FILE:murok>' --keys > out.txt 2> err.txt; test $? = 1; } && \
    tr -d '\\r' < out.txt > out-lf.txt && tr -d '\\r' < err.txt > err-lf.txt && \
    grep -qx 'forward = Up  *# walk forward' out-lf.txt && grep -q '^back = W Down ' out-lf.txt && \
    grep -qx \"keys.txt:3:1: unknown action 'jump'\" err-lf.txt")
set_tests_properties(windows.keys_in_force PROPERTIES TIMEOUT 120
  ENVIRONMENT "WINEPREFIX=${CMAKE_BINARY_DIR}/wineprefix;WINEARCH=win32;WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=")
