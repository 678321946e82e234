# The frame end to end on a virtual X display (skipped without xvfb-run); the
# smoke program plays the shell too, so it links the portal.
if(X11_FOUND)
  add_executable(engine_window_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke/window_smoke.cpp)
  target_link_libraries(engine_window_smoke PRIVATE quorvel_portal ${X11_LIBRARIES})
  target_include_directories(engine_window_smoke PRIVATE ${X11_INCLUDE_DIR})
  add_test(NAME engine_window_smoke
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_window_smoke.sh
            $<TARGET_FILE:engine_window_smoke> ${CMAKE_BINARY_DIR}/window-smoke-runtime)
  set_tests_properties(engine_window_smoke PROPERTIES
    SKIP_RETURN_CODE 77
    # One virtual X server at a time: xvfb-run -a races for a free number.
    RESOURCE_LOCK quorvel_x_display
    TIMEOUT 900)
endif()

# The loop's tests check what it tells the shell, through the portal's link.
target_link_libraries(test_engine PRIVATE quorvel_portal)
