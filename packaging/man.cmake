# The manual pages: packaging/man/*.1 and *.6 (man(7) source), the version
# filled in, compressed and installed. The test command lints each one.
find_program(MUROK_GZIP gzip)
file(GLOB MUROK_MAN_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/man/*.[16])
set(MUROK_MAN_PAGES)
foreach(src ${MUROK_MAN_SOURCES})
  get_filename_component(page ${src} NAME)
  get_filename_component(program ${src} NAME_WE)
  string(REGEX REPLACE ".*\\." "" section ${page})
  # The editor's page goes with the editor.
  if(program STREQUAL "murok-edit" AND NOT TARGET murok-edit)
    continue()
  endif()
  set(page_out ${CMAKE_BINARY_DIR}/man/${page})
  configure_file(${src} ${page_out} @ONLY)
  list(APPEND MUROK_MAN_PAGES ${page_out})
  if(MUROK_GZIP)
    # -n: no name or time stamp inside, so the same page gives the same bytes.
    add_custom_command(OUTPUT ${page_out}.gz
      COMMAND ${MUROK_GZIP} -9nc ${page_out} > ${page_out}.gz
      DEPENDS ${page_out}
      COMMENT "Compressing man/${page}")
    list(APPEND MUROK_MAN_COMPRESSED ${page_out}.gz)
    install(FILES ${page_out}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  else()
    install(FILES ${page_out} DESTINATION ${CMAKE_INSTALL_MANDIR}/man${section})
  endif()
endforeach()
if(MUROK_MAN_COMPRESSED)
  add_custom_target(murok-man ALL DEPENDS ${MUROK_MAN_COMPRESSED})
endif()
