# The programs tests/tool_options_test.cpp asks for --help and --version.
foreach(tool murok-preview murok-artgen murok-edit)
  if(TARGET ${tool})
    string(TOUPPER ${tool} name)
    string(REPLACE "-" "_" name ${name})
    add_dependencies(murok-tests ${tool})
    target_compile_definitions(murok-tests PRIVATE ${name}_EXE="$<TARGET_FILE:${tool}>")
  endif()
endforeach()
