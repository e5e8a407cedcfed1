# Desktop integration: the desktop files, the AppStream metainfo, the MIME
# types of level files and the icons (drawn by murok-artgen --icons).
set(MUROK_DESKTOP_DIR ${CMAKE_CURRENT_LIST_DIR}/desktop)

if(TARGET murok)
  install(FILES ${MUROK_DESKTOP_DIR}/murok.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  configure_file(${MUROK_DESKTOP_DIR}/org.example.murok.metainfo.xml.in
                 ${CMAKE_BINARY_DIR}/desktop/org.example.murok.metainfo.xml @ONLY)
  install(FILES ${CMAKE_BINARY_DIR}/desktop/org.example.murok.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
endif()
if(TARGET murok-edit)
  install(FILES ${MUROK_DESKTOP_DIR}/murok-edit.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
endif()
install(FILES ${MUROK_DESKTOP_DIR}/murok-mime.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages
        RENAME murok.xml)

if(TARGET murok-artgen)
  set(MUROK_ICON_SIZES 16 22 24 32 48 64 128 256)
  set(MUROK_ICON_DIR ${CMAKE_BINARY_DIR}/icons)
  set(MUROK_ICONS)
  foreach(size ${MUROK_ICON_SIZES})
    list(APPEND MUROK_ICONS ${MUROK_ICON_DIR}/murok-${size}.png ${MUROK_ICON_DIR}/murok-edit-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${MUROK_ICONS}
    COMMAND murok-artgen --icons ${MUROK_ICON_DIR}
    DEPENDS murok-artgen
    COMMENT "Drawing the icons" VERBATIM)
  add_custom_target(murok-icons ALL DEPENDS ${MUROK_ICONS})
  foreach(size ${MUROK_ICON_SIZES})
    set(dest ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
    install(FILES ${MUROK_ICON_DIR}/murok-${size}.png DESTINATION ${dest} RENAME murok.png)
    if(TARGET murok-edit)
      install(FILES ${MUROK_ICON_DIR}/murok-edit-${size}.png DESTINATION ${dest} RENAME murok-edit.png)
    endif()
  endforeach()
endif()

# A cmake --install into a prefix of its own (not /usr, the package's, not a
# DESTDIR or CPack staging tree, whose package manager does it) tells the MIME
# database and the icon cache about the new files, so level files open with
# the editor at once. Skipped where the tools are missing.
install(CODE "
  if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT CMAKE_INSTALL_PREFIX STREQUAL \"/usr\"
     AND NOT CMAKE_INSTALL_PREFIX MATCHES \"_CPack_Packages\")
    find_program(MUROK_UPDATE_MIME update-mime-database)
    if(MUROK_UPDATE_MIME)
      message(STATUS \"Updating the MIME database in \${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
      execute_process(COMMAND \${MUROK_UPDATE_MIME} \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/mime\")
    endif()
    find_program(MUROK_UPDATE_ICONS gtk-update-icon-cache)
    if(MUROK_UPDATE_ICONS)
      execute_process(COMMAND \${MUROK_UPDATE_ICONS} -q -t -f \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}/icons/hicolor\")
    endif()
  endif()")

# The checks of the test command: the desktop files, the metainfo and every
# manual page, without a warning.
if(MUROK_BUILD_TESTS AND NOT MUROK_SANITIZE)
  add_test(NAME Packaging.DesktopFilesMetainfoAndManualPagesValidate
           COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/validate.sh ${CMAKE_BINARY_DIR} ${MUROK_DESKTOP_DIR}
                   ${MUROK_MAN_PAGES})
  set_tests_properties(Packaging.DesktopFilesMetainfoAndManualPagesValidate PROPERTIES SKIP_RETURN_CODE 77)
endif()
