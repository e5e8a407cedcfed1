# The short soak of the test command runs murok-soak (tools/soak) from
# tests/soak_test.cpp.
if(TARGET murok-soak)
  add_dependencies(murok-tests murok-soak)
  target_compile_definitions(murok-tests PRIVATE MUROK_SOAK_EXE="$<TARGET_FILE:murok-soak>")
endif()
