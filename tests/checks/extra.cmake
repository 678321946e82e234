# Only platform/ may reach the system, and each layer includes only the ones
# below it: both checks over the project's own sources.
add_test(NAME source_system_calls
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_system_calls.sh ${CMAKE_SOURCE_DIR})
add_test(NAME source_layers
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_layers.sh ${CMAKE_SOURCE_DIR})
add_test(NAME source_format
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_format.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(source_format PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME source_function_length
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_function_length.sh ${CMAKE_SOURCE_DIR})
set_tests_properties(source_function_length PROPERTIES SKIP_RETURN_CODE 77)

# The checks read the sources with shell scripts: the same in every build,
# with nothing for a sanitizer to watch, so CI runs them (and the tests of
# the scripts themselves) in the normal build only.
set_tests_properties(source_system_calls source_layers source_format source_function_length
  PROPERTIES LABELS ${QUORVEL_SOURCE_CHECK_LABEL})
set(QUORVEL_TEST_LABELS ${QUORVEL_SOURCE_CHECK_LABEL})
