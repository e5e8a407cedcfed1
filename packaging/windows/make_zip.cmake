# Makes the Windows zip: cmake -DOUT=zip -DSTAGE=dir -DASSETS=dir -DREADME=file
#   -DPROGRAMS="a.exe|b.exe" [-DSTRIP=strip] [-DEDIT_PAGE=dir] -P make_zip.cmake
# The zip holds one folder (STAGE's name): the programs, assets/, README.txt
# and the level editor's page of EDIT_PAGE (when it is built) in level-editor/.
if(NOT EXISTS ${ASSETS}/map.dat)
  message(FATAL_ERROR "no demo episode in ${ASSETS}: build the Linux build named by MUROK_LINUX_BUILD_DIR first")
endif()
file(REMOVE_RECURSE ${STAGE})
file(MAKE_DIRECTORY ${STAGE})
string(REPLACE "|" ";" PROGRAMS "${PROGRAMS}")
file(COPY ${PROGRAMS} DESTINATION ${STAGE})
if(STRIP)
  foreach(program ${PROGRAMS})
    get_filename_component(name ${program} NAME)
    execute_process(COMMAND ${STRIP} ${STAGE}/${name})
  endforeach()
endif()
file(COPY ${ASSETS} DESTINATION ${STAGE})
# The demo's project file (modern rules) lies beside assets/ in the Linux build.
if(EXISTS ${ASSETS}/../project.murokproj)
  file(COPY ${ASSETS}/../project.murokproj DESTINATION ${STAGE})
endif()
# The level editor's page: a double click on level-editor\edit.html opens it.
if(EDIT_PAGE AND EXISTS ${EDIT_PAGE}/edit.html)
  file(COPY ${EDIT_PAGE}/edit.html ${EDIT_PAGE}/edit.js ${EDIT_PAGE}/edit-core.js DESTINATION ${STAGE}/level-editor)
endif()
# Windows line ends, so that Notepad of every version shows the lines.
file(READ ${README} text)
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${STAGE}/README.txt "${text}")
get_filename_component(parent ${STAGE} DIRECTORY)
get_filename_component(name ${STAGE} NAME)
file(REMOVE ${OUT})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${OUT} --format=zip ${name}
                WORKING_DIRECTORY ${parent} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cannot write ${OUT}")
endif()
