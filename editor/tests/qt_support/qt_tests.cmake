# murok_add_qt_test_entries(TARGET PREFIX ENVIRONMENT): after each build the
# program lists its test functions (--list) and every one becomes its own
# CTest entry PREFIX.Class.function, so one failure does not hide the rest.
function(murok_add_qt_test_entries target prefix environment)
  set(list_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_functions.txt)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_tests.cmake)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:${target}> --list > ${list_file}
    VERBATIM)
  file(WRITE ${include_file}
    "if(EXISTS \"${list_file}\")\n"
    "  file(STRINGS \"${list_file}\" functions)\n"
    "  foreach(f IN LISTS functions)\n"
    "    string(REPLACE \"::\" \".\" name \"\${f}\")\n"
    "    add_test(\"${prefix}.\${name}\" \"$<TARGET_FILE:${target}>\" \"\${f}\")\n"
    "    set_tests_properties(\"${prefix}.\${name}\" PROPERTIES TIMEOUT 300 ENVIRONMENT \"${environment}\")\n"
    "  endforeach()\n"
    "else()\n"
    "  add_test(${prefix}_NOT_BUILT ${prefix}_NOT_BUILT)\n"
    "endif()\n")
  file(GENERATE OUTPUT ${include_file}.gen INPUT ${include_file})
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file}.gen)
endfunction()
