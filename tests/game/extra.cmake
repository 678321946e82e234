# The start-up tests load the content build's data folder.
if(TARGET quorvel_data)
  add_dependencies(test_game quorvel_data)
endif()

# The real program on a virtual X display (skipped without xvfb-run).
if(X11_FOUND AND TARGET quorvel)
  add_executable(game_window_tool ${CMAKE_CURRENT_LIST_DIR}/smoke/game_window_tool.cpp)
  # PNG: it also writes pictures of the screen.
  target_link_libraries(game_window_tool PRIVATE ${X11_LIBRARIES} PkgConfig::PNG)
  target_include_directories(game_window_tool PRIVATE ${X11_INCLUDE_DIR} ${CMAKE_SOURCE_DIR})
  add_dependencies(test_game game_window_tool quorvel)
  add_test(NAME game_window_smoke
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/run_game_smoke.sh
            $<TARGET_FILE:quorvel> ${CMAKE_BINARY_DIR}/data
            $<TARGET_FILE:game_window_tool> ${CMAKE_BINARY_DIR}/game-smoke)
  set_tests_properties(game_window_smoke PROPERTIES
    SKIP_RETURN_CODE 77
    # One virtual X server at a time: xvfb-run -a races for a free number.
    RESOURCE_LOCK quorvel_x_display
    TIMEOUT 900)
endif()

# The real program, started where it cannot show the game.
if(TARGET quorvel)
  add_dependencies(test_game quorvel)
  target_compile_definitions(test_game PRIVATE QUORVEL_PROGRAM="$<TARGET_FILE:quorvel>")
endif()

# The scripted-play world's helpers (spouts that draw nothing) and the replay.
include(${CMAKE_SOURCE_DIR}/tests/support/play/scripted_play.cmake)
