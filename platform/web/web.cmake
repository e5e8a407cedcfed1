# The web build (Emscripten): the game's page (murok.js and its wasm), the
# headless runner for the page's scripted mode (murok-headless.js) and for
# node (murok-headless-node.js, the determinism check). The demo episode is
# packed by scripts/build-web.sh from a native build (murok.data).
set(MUROK_WEB_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MUROK_WEB_COMMON_LINK -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=33554432 -sTOTAL_STACK=1048576
    -sFORCE_FILESYSTEM=1)

add_executable(murok-web ${MUROK_WEB_DIR}/web_main.cpp ${MUROK_WEB_DIR}/web_platform.cpp ${MUROK_POSIX_SOURCES}
               ${MUROK_INPUT_MAP_SOURCE}
               ${CMAKE_SOURCE_DIR}/tools/levelsrc/level_source.cpp ${CMAKE_SOURCE_DIR}/tools/levelsrc/nearest_word.cpp
               ${CMAKE_SOURCE_DIR}/tools/levelsrc/lightmap_bake.cpp ${CMAKE_SOURCE_DIR}/tools/levelsrc/level_bytes.cpp)
set_target_properties(murok-web PROPERTIES OUTPUT_NAME murok SUFFIX ".js")
target_link_libraries(murok-web PRIVATE murok_include_root)
target_link_libraries(murok-web PRIVATE murok_engine murok_tool_files murok_key_map murok_warnings)
target_link_options(murok-web PRIVATE ${MUROK_WEB_COMMON_LINK} -lidbfs.js -sASYNCIFY -sASYNCIFY_IMPORTS=["murok_web_sleep"]
                    -sEXPORTED_RUNTIME_METHODS=["FS","UTF8ToString","allocateUTF8"]
                    -sEXPORTED_FUNCTIONS=["_main","_free"]
                    "SHELL:--js-library ${MUROK_WEB_DIR}/web_bridge.js")
set_property(TARGET murok-web APPEND PROPERTY LINK_DEPENDS ${MUROK_WEB_DIR}/web_bridge.js)

# The runner itself (murok-headless.js), made for the page.
target_link_options(murok-headless PRIVATE ${MUROK_WEB_COMMON_LINK} -sENVIRONMENT=web -sEXIT_RUNTIME=1
                    -sEXPORTED_RUNTIME_METHODS=["FS"])

add_executable(murok-headless-node ${MUROK_HEADLESS_RUNNER_SOURCES})
target_link_libraries(murok-headless-node PRIVATE murok_version murok_engine murok_platform_headless murok_tool_files murok_warnings)
set_target_properties(murok-headless-node PROPERTIES SUFFIX ".js")
target_link_options(murok-headless-node PRIVATE ${MUROK_WEB_COMMON_LINK} -sENVIRONMENT=node -sNODERAWFS=1
                    -sWASM_ASYNC_COMPILATION=0  # node 20 has a fetch that cannot read files
                    -sEXIT_RUNTIME=1)

configure_file(${MUROK_WEB_DIR}/index.html ${CMAKE_BINARY_DIR}/index.html COPYONLY)

# RenderWorld's time per frame in the page (render-timing.html); the frozen
# demo levels it draws are packed at their path in the source tree.
add_executable(murok-render-timing-web ${CMAKE_SOURCE_DIR}/bench/render_timing/main.cpp
               ${CMAKE_SOURCE_DIR}/bench/render_poses.cpp ${CMAKE_SOURCE_DIR}/bench/render_scenes.cpp)
set_target_properties(murok-render-timing-web PROPERTIES OUTPUT_NAME render-timing SUFFIX ".js")
target_compile_definitions(murok-render-timing-web PRIVATE MUROK_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
target_link_libraries(murok-render-timing-web PRIVATE murok_headless_boot murok_engine murok_platform_headless murok_warnings)
target_link_options(murok-render-timing-web PRIVATE ${MUROK_WEB_COMMON_LINK} -sENVIRONMENT=web -sEXIT_RUNTIME=1
                    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/tests/data/render_reference@${CMAKE_SOURCE_DIR}/tests/data/render_reference")
configure_file(${MUROK_WEB_DIR}/render-timing.html ${CMAKE_BINARY_DIR}/render-timing.html COPYONLY)

# The level editor's page (edit.html).
include(${CMAKE_SOURCE_DIR}/editor/web/web.cmake)
