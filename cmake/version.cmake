# One version for the game and every tool: the project's, in a generated
# header (murok_version.h) that the programs with --version get by linking
# murok_version.
configure_file(${CMAKE_CURRENT_LIST_DIR}/murok_version.h.in ${CMAKE_BINARY_DIR}/generated/murok_version.h @ONLY)
add_library(murok_version INTERFACE)
target_include_directories(murok_version INTERFACE ${CMAKE_BINARY_DIR}/generated)
