# Run by cpack after it has installed the package's files and before it packs
# them: Debian keeps the commands of games in /usr/games. The game command
# finds the game and its files relative to its own folder, and usr/games is
# as deep as usr/bin, so it moves unchanged. A link stays in usr/bin, where
# the editor and murok-preview look for the engine beside themselves.
set(staging ${CPACK_TEMPORARY_DIRECTORY}${CPACK_PACKAGING_INSTALL_PREFIX})
if(EXISTS ${staging}/bin/murok)
  file(MAKE_DIRECTORY ${staging}/games)
  file(RENAME ${staging}/bin/murok ${staging}/games/murok)
  file(CREATE_LINK ../games/murok ${staging}/bin/murok SYMBOLIC)
endif()
