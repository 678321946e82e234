# The tests reach the classes behind the library's two functions.
target_link_libraries(test_reelpane PRIVATE reelpane_core)
# The library exports its two functions and nothing else.
add_test(NAME reelpane_exports
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:reelpane>)
