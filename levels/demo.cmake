# The demo episode: the levels, the texture pack and a copy of the committed
# sounds, built into assets/ of the build folder. The build folder is then a
# complete game folder: run.sh starts the game there, the tests and scripts
# read the demo from there, and the install rules ship it from there. The
# checkout is never written. Every level must pass 'murok-level check', or
# the build fails.
if(CMAKE_CROSSCOMPILING OR NOT TARGET murok-level OR NOT TARGET murok-texpack)
  return()
endif()

# The folder that holds the built demo episode (its assets/), for the tests.
set(MUROK_DEMO_GAME_DIR ${CMAKE_BINARY_DIR})
set(MUROK_DEMO_ASSETS ${MUROK_DEMO_GAME_DIR}/assets)

file(GLOB MUROK_ARTGEN_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/artgen/*.cpp)
add_executable(murok-artgen ${MUROK_ARTGEN_SOURCES} ${CMAKE_SOURCE_DIR}/tools/level/file_io.cpp
               ${CMAKE_SOURCE_DIR}/tools/levelsrc/bmp_image.cpp)
target_link_libraries(murok-artgen PRIVATE murok_include_root)
target_link_libraries(murok-artgen PRIVATE murok_version murok_engine murok_platform_headless murok_warnings)
# The icons are PNG images (libpng).
find_package(PNG REQUIRED)
target_link_libraries(murok-artgen PRIVATE PNG::PNG)

set(MUROK_DEMO_ART_DIR ${CMAKE_BINARY_DIR}/demo-art)
set(MUROK_DEMO_ART)
foreach(i RANGE 0 15)
  if(i LESS 10)
    set(i "0${i}")
  endif()
  list(APPEND MUROK_DEMO_ART ${MUROK_DEMO_ART_DIR}/texture${i}.bmp)
endforeach()
add_custom_command(OUTPUT ${MUROK_DEMO_ART}
  COMMAND murok-artgen ${MUROK_DEMO_ART_DIR}
  DEPENDS murok-artgen
  COMMENT "Drawing the demo textures" VERBATIM)

set(MUROK_DEMO_PACK ${MUROK_DEMO_ASSETS}/textures/texturepack.bin)
add_custom_command(OUTPUT ${MUROK_DEMO_PACK}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${MUROK_DEMO_ASSETS}/textures
  COMMAND murok-texpack build ${MUROK_DEMO_ART} -o ${MUROK_DEMO_PACK}
  DEPENDS ${MUROK_DEMO_ART} murok-texpack
  COMMENT "Packing assets/textures/texturepack.bin" VERBATIM)

file(GLOB MUROK_DEMO_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.lvl)
set(MUROK_DEMO_LEVELS)
foreach(src ${MUROK_DEMO_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  list(APPEND MUROK_DEMO_LEVELS ${MUROK_DEMO_ASSETS}/${name}.dat)
endforeach()
string(JOIN "|" sources ${MUROK_DEMO_SOURCES})  # one argument of the command below
add_custom_command(OUTPUT ${MUROK_DEMO_LEVELS}
  COMMAND ${CMAKE_COMMAND} -DLEVEL_TOOL=$<TARGET_FILE:murok-level> -DSTAGING=${CMAKE_BINARY_DIR}/demo-levels
          -DASSETS=${MUROK_DEMO_ASSETS} -DSOURCES=${sources} -P ${CMAKE_CURRENT_LIST_DIR}/build_demo.cmake
  DEPENDS ${MUROK_DEMO_SOURCES} ${CMAKE_CURRENT_LIST_DIR}/build_demo.cmake murok-level
  COMMENT "Building the demo levels into assets/ (strict)" VERBATIM)

# The sounds are committed (scripts/make-sounds.sh makes them); copied, so
# that the build folder holds the whole episode.
file(GLOB MUROK_DEMO_SOUND_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/assets/sounds/*.wav)
set(MUROK_DEMO_SOUNDS)
foreach(src ${MUROK_DEMO_SOUND_SOURCES})
  get_filename_component(name ${src} NAME)
  set(out ${MUROK_DEMO_ASSETS}/sounds/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E copy ${src} ${out}
    DEPENDS ${src}
    COMMENT "Copying assets/sounds/${name}" VERBATIM)
  list(APPEND MUROK_DEMO_SOUNDS ${out})
endforeach()

# The sound effects of the modern rules, made by the project's own sound maker.
add_executable(murok-sfxgen ${CMAKE_SOURCE_DIR}/tools/sfxgen/main.cpp ${CMAKE_SOURCE_DIR}/tools/level/file_io.cpp)
target_link_libraries(murok-sfxgen PRIVATE murok_include_root)
target_link_libraries(murok-sfxgen PRIVATE murok_version murok_engine murok_platform_headless murok_warnings)
set(MUROK_DEMO_EFFECTS)
foreach(name knife pistol shotgun empty door_open door_close pickup hurt alert enemy_death barrel)
  list(APPEND MUROK_DEMO_EFFECTS ${MUROK_DEMO_ASSETS}/sounds/sfx_${name}.wav)
endforeach()
add_custom_command(OUTPUT ${MUROK_DEMO_EFFECTS}
  COMMAND murok-sfxgen ${MUROK_DEMO_ASSETS}/sounds
  DEPENDS murok-sfxgen
  COMMENT "Making the sound effects in assets/sounds/" VERBATIM)
list(APPEND MUROK_DEMO_SOUNDS ${MUROK_DEMO_EFFECTS})

# The demo episode plays under modern rules: its project file says so.
set(MUROK_DEMO_PROJECT ${MUROK_DEMO_GAME_DIR}/project.murokproj)
add_custom_command(OUTPUT ${MUROK_DEMO_PROJECT}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/project.murokproj ${MUROK_DEMO_PROJECT}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/project.murokproj
  COMMENT "Copying project.murokproj" VERBATIM)

add_custom_target(murok-demo ALL DEPENDS ${MUROK_DEMO_PACK} ${MUROK_DEMO_LEVELS} ${MUROK_DEMO_SOUNDS}
                  ${MUROK_DEMO_PROJECT})
if(TARGET murok)
  add_dependencies(murok murok-demo)
endif()
