# The tests reach the classes behind the library's two functions.
target_link_libraries(test_reelpane PRIVATE reelpane_core)
# The library exports its two functions and nothing else.
add_test(NAME reelpane_exports
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_exports.sh $<TARGET_FILE:reelpane>)
# The movie window over a real SDL window on a virtual X display (skipped
# without xvfb-run); it links the library itself, through its two exports.
if(X11_FOUND)
  add_executable(reelpane_movie_window_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke/movie_window_smoke.cpp)
  target_link_libraries(reelpane_movie_window_smoke PRIVATE reelpane platform ${X11_LIBRARIES}
    PkgConfig::PNG)
  target_include_directories(reelpane_movie_window_smoke PRIVATE ${X11_INCLUDE_DIR} ${CMAKE_SOURCE_DIR})
  add_test(NAME reelpane_movie_window_smoke
    COMMAND bash ${CMAKE_SOURCE_DIR}/tests/engine/run_window_smoke.sh
            $<TARGET_FILE:reelpane_movie_window_smoke> ${CMAKE_BINARY_DIR}/movie-window-smoke-runtime
            ${CMAKE_BINARY_DIR}/movie-window-smoke)
  set_tests_properties(reelpane_movie_window_smoke PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 900
    RESOURCE_LOCK quorvel_x_display)
endif()
