# Installing the game and its tools (cmake --install), and the packages made
# from that: a .deb (cpack -G DEB) on Linux, a zip of the game folder for
# Windows (the cross build's murok-windows-zip target).
#
#   bin/murok                       the installed command (tools/launcher): runs
#                                   the game in $XDG_DATA_HOME/murok
#   libexec/murok/murok             the game itself
#   bin/murok-level, -texpack, -preview, -headless, -edit (when built)
#   bin/murok-edit-page             opens share/murok/edit-page/ in the browser
#   share/murok/assets/             the demo episode, linked into each player's folder
#   share/murok/edit-page/          the level editor's page (when built by scripts/build-web.sh)
#   share/man/man1, man6            the manual pages (packaging/man)
#   share/applications, metainfo, mime/packages, icons/hicolor
include(${CMAKE_CURRENT_LIST_DIR}/edit_page.cmake)
if(CMAKE_CROSSCOMPILING AND WIN32)
  include(${CMAKE_CURRENT_LIST_DIR}/windows_zip.cmake)
  return()
endif()

# Qt's CMake files (found before this for the editor) include GNUInstallDirs,
# which leaves an empty DOCDIR in the cache; an empty one gets the game's folder.
if(NOT CMAKE_INSTALL_DOCDIR)
  set(CMAKE_INSTALL_DOCDIR share/doc/murok CACHE PATH "Documentation of the game" FORCE)
endif()
include(GNUInstallDirs)
set(MUROK_PACKAGING_DIR ${CMAKE_CURRENT_LIST_DIR})
set(MUROK_GAME_INSTALL_DIR ${CMAKE_INSTALL_LIBEXECDIR}/murok)
set(MUROK_DATA_INSTALL_DIR ${CMAKE_INSTALL_DATADIR}/murok)

# The game and its command.
if(TARGET murok)
  add_executable(murok-launcher ${CMAKE_SOURCE_DIR}/tools/launcher/main.cpp
                 ${CMAKE_SOURCE_DIR}/tools/launcher/user_folder.cpp)
  target_link_libraries(murok-launcher PRIVATE murok_include_root)
  # Relative to bin/, so that an installed tree (a DESTDIR, a moved prefix) finds its own files.
  file(RELATIVE_PATH MUROK_GAME_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR}
       ${CMAKE_INSTALL_PREFIX}/${MUROK_GAME_INSTALL_DIR}/murok)
  file(RELATIVE_PATH MUROK_DATA_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR} ${CMAKE_INSTALL_FULL_DATADIR}/murok)
  target_compile_definitions(murok-launcher PRIVATE MUROK_GAME_RELATIVE="${MUROK_GAME_RELATIVE}"
                             MUROK_DATA_RELATIVE="${MUROK_DATA_RELATIVE}")
  target_link_libraries(murok-launcher PRIVATE murok_version murok_warnings)
  # build/launcher/murok; build/murok stays the game that runs where it is started.
  set_target_properties(murok-launcher PROPERTIES OUTPUT_NAME murok
                        RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/launcher)
  install(TARGETS murok-launcher RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(TARGETS murok RUNTIME DESTINATION ${MUROK_GAME_INSTALL_DIR})
endif()

# The tools.
foreach(tool murok-level murok-texpack murok-preview murok-headless murok-edit)
  if(TARGET ${tool})
    install(TARGETS ${tool} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
endforeach()

# The demo episode, as the build made it.
if(TARGET murok-demo)
  install(FILES ${MUROK_DEMO_LEVELS} DESTINATION ${MUROK_DATA_INSTALL_DIR}/assets)
  install(FILES ${MUROK_DEMO_PACK} DESTINATION ${MUROK_DATA_INSTALL_DIR}/assets/textures)
  install(FILES ${MUROK_DEMO_SOUNDS} DESTINATION ${MUROK_DATA_INSTALL_DIR}/assets/sounds)
  # Its project file (modern rules), linked into each player's folder like the rest.
  install(FILES ${MUROK_DEMO_PROJECT} DESTINATION ${MUROK_DATA_INSTALL_DIR})
endif()

# The level editor's page and its command, murok-edit-page, which opens it in
# the browser (the desktop entry runs it). The command is always installed and
# says so when the page is not there; the page and its desktop entry go in
# only when scripts/build-web.sh has made the page.
install(FILES ${MUROK_EDIT_PAGE_DIR}/edit.html ${MUROK_EDIT_PAGE_DIR}/edit.js ${MUROK_EDIT_PAGE_DIR}/edit-core.js
        DESTINATION ${MUROK_DATA_INSTALL_DIR}/edit-page OPTIONAL)
file(RELATIVE_PATH MUROK_EDIT_PAGE_RELATIVE ${CMAKE_INSTALL_FULL_BINDIR}
     ${CMAKE_INSTALL_FULL_DATADIR}/murok/edit-page/edit.html)
configure_file(${CMAKE_CURRENT_LIST_DIR}/murok-edit-page.in ${CMAKE_BINARY_DIR}/launcher/murok-edit-page @ONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
install(PROGRAMS ${CMAKE_BINARY_DIR}/launcher/murok-edit-page DESTINATION ${CMAKE_INSTALL_BINDIR})
install(CODE "
  if(EXISTS \"${MUROK_EDIT_PAGE_DIR}/edit.html\")
    file(INSTALL \"${CMAKE_CURRENT_LIST_DIR}/desktop/murok-edit-page.desktop\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/applications\")
  endif()")

# The editor is made after tests/, so its --help and --version test is wired here.
if(TARGET murok-edit AND TARGET murok-tests)
  add_dependencies(murok-tests murok-edit)
  target_compile_definitions(murok-tests PRIVATE MUROK_EDIT_EXE="$<TARGET_FILE:murok-edit>")
endif()

include(${CMAKE_CURRENT_LIST_DIR}/man.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/desktop.cmake)
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
include(${CMAKE_CURRENT_LIST_DIR}/deb.cmake)
