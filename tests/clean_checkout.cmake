# A fresh clone built in a folder beside it stays unchanged (once, in the
# plain build; the sanitizer build would only repeat it).
if(NOT MUROK_SANITIZE)
  add_test(NAME Build.LeavesAFreshCloneUnchanged
           COMMAND bash ${CMAKE_CURRENT_SOURCE_DIR}/clean_checkout_test.sh ${CMAKE_SOURCE_DIR} ${CMAKE_COMMAND})
  set_tests_properties(Build.LeavesAFreshCloneUnchanged PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 1200)
endif()
