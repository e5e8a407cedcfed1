# The level editor in a web page: editor/core and the engine's preview serve
# compiled to WebAssembly (edit-core.js, the wasm inside it so that the page
# also opens from disk), driven by the page's shell (editor/web/shell, built
# with npm by scripts/build-web.sh).
set(MUROK_EDIT_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
file(GLOB MUROK_EDIT_WEB_CORE CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/editor/core/*.cpp ${CMAKE_SOURCE_DIR}/tools/levelsrc/*.cpp)
# No processes in a page: the live view is served in the module itself, and
# test play opens the game's page.
list(FILTER MUROK_EDIT_WEB_CORE EXCLUDE REGEX ".*/(preview_session|test_play)\\.cpp$")
add_executable(murok-edit-web ${MUROK_EDIT_WEB_DIR}/editor_api.cpp ${MUROK_EDIT_WEB_DIR}/inspector_fields.cpp
               ${MUROK_EDIT_WEB_CORE} ${CMAKE_SOURCE_DIR}/tools/texpack/texture_pack.cpp
               ${CMAKE_SOURCE_DIR}/tools/preview/request_words.cpp)
set_target_properties(murok-edit-web PROPERTIES OUTPUT_NAME edit-core SUFFIX ".js")
target_link_libraries(murok-edit-web PRIVATE murok_include_root)
target_link_libraries(murok-edit-web PRIVATE murok_engine murok_platform_headless murok_tool_files murok_warnings)
target_link_options(murok-edit-web PRIVATE -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
                    -sENVIRONMENT=web -sMODULARIZE=1 -sEXPORT_NAME=MurokEditCore -sSINGLE_FILE=1
                    -sFORCE_FILESYSTEM=1
                    -sEXPORTED_FUNCTIONS=["_malloc","_free"]
                    -sEXPORTED_RUNTIME_METHODS=["UTF8ToString","stringToUTF8","lengthBytesUTF8","HEAPU8","HEAPU32"])
