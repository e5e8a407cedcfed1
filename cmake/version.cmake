# One version for the game and every tool: the project's, in a generated
# header (murok_version.h) that every target may include.
configure_file(${CMAKE_CURRENT_LIST_DIR}/murok_version.h.in ${CMAKE_BINARY_DIR}/generated/murok_version.h @ONLY)
include_directories(${CMAKE_BINARY_DIR}/generated)
