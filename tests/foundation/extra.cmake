# Only platform/ may reach the system: a check over the game's sources.
add_test(NAME foundation_system_calls
  COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/check_system_calls.sh ${CMAKE_SOURCE_DIR})

# The frame end to end on a virtual X display (skipped without xvfb-run).
if(X11_FOUND)
  add_executable(foundation_window_smoke ${CMAKE_CURRENT_LIST_DIR}/smoke/window_smoke.cpp)
  target_link_libraries(foundation_window_smoke PRIVATE quorvel_core ${X11_LIBRARIES})
  target_include_directories(foundation_window_smoke PRIVATE ${X11_INCLUDE_DIR})
  add_test(NAME foundation_window_smoke
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_window_smoke.sh
            $<TARGET_FILE:foundation_window_smoke> ${CMAKE_BINARY_DIR}/window-smoke-runtime)
  set_tests_properties(foundation_window_smoke PROPERTIES
    SKIP_RETURN_CODE 77
    TIMEOUT 120)
endif()
