# The Debian package: cpack -G DEB in the build folder gives murok_VERSION_ARCH.deb
# with the dependencies dpkg-shlibdeps finds (SDL2, and Qt 6 for the editor).
set(CPACK_PACKAGE_NAME murok)
set(CPACK_PACKAGE_VENDOR "Murok Engine 3D developers")
set(CPACK_PACKAGE_CONTACT "Murok Engine 3D developers <murok@murok.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "retro first-person raycaster game with a demo episode")
set(CPACK_PACKAGE_DESCRIPTION_FILE ${CMAKE_CURRENT_LIST_DIR}/debian/description.txt)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# murok-edit-page opens the editor's page with xdg-open.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xdg-utils)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_GENERATOR DEB)
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/debian/games_layout.cmake)

# The files every Debian package carries in its documentation folder.
configure_file(${CMAKE_CURRENT_LIST_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)
if(MUROK_GZIP)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/debian/changelog.gz
    COMMAND ${MUROK_GZIP} -9nc ${CMAKE_BINARY_DIR}/debian/changelog > ${CMAKE_BINARY_DIR}/debian/changelog.gz
    DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog)
  add_custom_target(murok-changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/debian/changelog.gz)
  install(FILES ${CMAKE_BINARY_DIR}/debian/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
endif()
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
# What lintian is told on purpose (the level tools live in /usr/bin beside the game).
install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME murok)

include(CPack)

if(MUROK_BUILD_TESTS AND NOT MUROK_SANITIZE AND TARGET murok)
  add_test(NAME Packaging.DebHasTheGameAndPassesLintian
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/deb_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_CPACK_COMMAND})
  set_tests_properties(Packaging.DebHasTheGameAndPassesLintian PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 600)
endif()
