# Builds the demo levels: cmake -DLEVEL_TOOL=murok-level -DSTAGING=dir
#   -DASSETS=dir -DSOURCES="a.lvl|b.lvl" -P build_demo.cmake
# The levels' portals lead to each other, and the level tool warns about a
# portal whose target is not beside the level it writes. So every level is
# first laid out in STAGING unchecked and quietly, then built there again
# with --strict (a warning fails the build too), checked as the game loads
# it and only then copied into ASSETS: a rejected level never reaches the
# game folder.
string(REPLACE "|" ";" SOURCES "${SOURCES}")
file(MAKE_DIRECTORY ${STAGING} ${ASSETS})
foreach(pass layout build)
  foreach(src ${SOURCES})
    get_filename_component(name ${src} NAME_WE)
    if(pass STREQUAL layout)
      execute_process(COMMAND ${LEVEL_TOOL} build ${src} -o ${STAGING}/${name}.dat --unchecked
                      OUTPUT_QUIET ERROR_QUIET)
    else()
      execute_process(COMMAND ${LEVEL_TOOL} build --strict ${src} -o ${STAGING}/${name}.dat
                      RESULT_VARIABLE built)
      execute_process(COMMAND ${LEVEL_TOOL} check ${STAGING}/${name}.dat RESULT_VARIABLE checked)
      if(NOT built EQUAL 0 OR NOT checked EQUAL 0)
        file(REMOVE ${STAGING}/${name}.dat)
        message(FATAL_ERROR "the demo level ${src} is rejected")
      endif()
    endif()
  endforeach()
endforeach()
foreach(src ${SOURCES})
  get_filename_component(name ${src} NAME_WE)
  file(COPY ${STAGING}/${name}.dat DESTINATION ${ASSETS})
endforeach()
