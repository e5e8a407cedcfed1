# The Qt shell of the level editor: murok-edit and its Qt tests.
find_package(Qt6 COMPONENTS Widgets Test QUIET)
if(NOT Qt6_FOUND)
  message(STATUS "Qt 6 not found: murok-edit is not built")
  return()
endif()

file(GLOB MUROK_EDITOR_QT_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.cpp ${CMAKE_CURRENT_LIST_DIR}/*.h)
list(FILTER MUROK_EDITOR_QT_SOURCES EXCLUDE REGEX ".*/main\\.cpp$")
add_library(murok_editor_qt STATIC ${MUROK_EDITOR_QT_SOURCES})
set_target_properties(murok_editor_qt PROPERTIES AUTOMOC ON)
target_link_libraries(murok_editor_qt PUBLIC murok_include_root murok_editor_core Qt6::Widgets PRIVATE murok_warnings)
# The stamps that ship with the editor, read from the checkout until installed.
include(GNUInstallDirs)
target_compile_definitions(murok_editor_qt PRIVATE MUROK_EDITOR_STAMPS_DIR="${CMAKE_SOURCE_DIR}/editor/stamps")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/editor/stamps/ DESTINATION ${CMAKE_INSTALL_DATADIR}/murok-edit/stamps
        FILES_MATCHING PATTERN "*.stamp")

add_executable(murok-edit ${CMAKE_CURRENT_LIST_DIR}/main.cpp)
# Beside the engine, which it starts for the live view.
set_target_properties(murok-edit PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
target_link_libraries(murok-edit PRIVATE murok_version murok_editor_qt murok_warnings)
if(TARGET murok)
  # The live view needs the engine built beside the editor.
  add_dependencies(murok-edit murok)
endif()

# From an edit to its pixels on the screen through the real window (needs an
# X display: scripts/editor-latency.sh).
if(MUROK_BUILD_BENCH AND NOT MUROK_SANITIZE)
  find_package(benchmark QUIET)
  find_package(X11 QUIET)
  if(benchmark_FOUND AND X11_FOUND)
    add_executable(murok-edit-window-bench ${CMAKE_CURRENT_LIST_DIR}/../bench/window_latency_bench.cpp)
    target_link_libraries(murok-edit-window-bench PRIVATE benchmark::benchmark X11::X11 ${CMAKE_DL_LIBS} murok_warnings)
    target_compile_definitions(murok-edit-window-bench PRIVATE MUROK_EDIT_EXE="$<TARGET_FILE:murok-edit>"
                               MUROK_BENCH_LEVEL="${CMAKE_SOURCE_DIR}/levels/depot.lvl")
    add_dependencies(murok-edit-window-bench murok-edit)
  endif()
endif()

if(MUROK_BUILD_TESTS)
  include(${CMAKE_SOURCE_DIR}/editor/tests/qt_support/qt_tests.cmake)
  # One main for both programs: each test function is its own CTest entry.
  add_library(murok_editor_qt_test_main STATIC ${CMAKE_SOURCE_DIR}/editor/tests/qt_support/qt_test_main.cpp)
  target_include_directories(murok_editor_qt_test_main PUBLIC ${CMAKE_SOURCE_DIR}/editor/tests)
  target_link_libraries(murok_editor_qt_test_main PUBLIC Qt6::Widgets Qt6::Test PRIVATE murok_warnings)
  file(GLOB MUROK_EDITOR_QT_TEST_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt/*.cpp)
  if(MUROK_EDITOR_QT_TEST_SOURCES AND TARGET murok)
    add_executable(murok-edit-qt-tests ${MUROK_EDITOR_QT_TEST_SOURCES})
    set_target_properties(murok-edit-qt-tests PROPERTIES AUTOMOC ON)
    target_include_directories(murok-edit-qt-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_sources(murok-edit-qt-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/run_process.cpp)
    target_link_libraries(murok-edit-qt-tests PRIVATE murok_editor_qt murok_editor_qt_test_main Qt6::Test murok_warnings)
    target_compile_definitions(murok-edit-qt-tests PRIVATE
      MUROK_LEVEL_EXE="$<TARGET_FILE:murok-level>" MUROK_GAME_EXE="$<TARGET_FILE:murok>"
      MUROK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
    add_dependencies(murok-edit-qt-tests murok murok-level)
    # No display needed; settings (recent files) go to a folder of the build.
    murok_add_qt_test_entries(murok-edit-qt-tests EditorQt
      "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/editor-test-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/editor-test-data;ASAN_OPTIONS=detect_leaks=0")
  endif()
  # The lighting, scene, texture and analysis docks, the Level menu and test play.
  file(GLOB MUROK_EDITOR_AUTHORING_QT_TESTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/qt_authoring/*.cpp)
  if(MUROK_EDITOR_AUTHORING_QT_TESTS AND TARGET murok AND TARGET murok-preview)
    add_executable(murok-edit-authoring-qt-tests ${MUROK_EDITOR_AUTHORING_QT_TESTS}
      ${CMAKE_SOURCE_DIR}/tests/support/run_process.cpp)
    set_target_properties(murok-edit-authoring-qt-tests PROPERTIES AUTOMOC ON)
    target_include_directories(murok-edit-authoring-qt-tests PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(murok-edit-authoring-qt-tests PRIVATE murok_editor_qt murok_editor_qt_test_main Qt6::Test murok_warnings)
    target_compile_definitions(murok-edit-authoring-qt-tests PRIVATE
      MUROK_GAME_EXE="$<TARGET_FILE:murok>" MUROK_PREVIEW_EXE="$<TARGET_FILE:murok-preview>"
      MUROK_TEXPACK_EXE="$<TARGET_FILE:murok-texpack>" MUROK_HEADLESS_EXE="$<TARGET_FILE:murok-headless>"
      MUROK_SOUNDS_DIR="${CMAKE_BINARY_DIR}/assets/sounds")
    add_dependencies(murok-edit-authoring-qt-tests murok murok-preview murok-texpack murok-headless)
    murok_add_qt_test_entries(murok-edit-authoring-qt-tests EditorQt
      "QT_QPA_PLATFORM=offscreen;XDG_CONFIG_HOME=${CMAKE_BINARY_DIR}/editor-test-config;XDG_DATA_HOME=${CMAKE_BINARY_DIR}/editor-test-data;ASAN_OPTIONS=detect_leaks=0;SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy")
  endif()
  add_test(NAME EditorQt.HelpAndVersion COMMAND murok-edit --help)
endif()
