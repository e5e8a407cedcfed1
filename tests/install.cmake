# The installed game, from a DESTDIR install of this build (packaging/).
if(TARGET murok AND TARGET murok-demo AND NOT MUROK_SANITIZE)
  add_test(NAME Install.TheInstalledGameRunsInThePerUserFolder
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/install_test.sh ${CMAKE_BINARY_DIR} ${CMAKE_COMMAND})
  set_tests_properties(Install.TheInstalledGameRunsInThePerUserFolder PROPERTIES
                       SKIP_RETURN_CODE 77 TIMEOUT 300 ENVIRONMENT "ASAN_OPTIONS=detect_leaks=0")
endif()
