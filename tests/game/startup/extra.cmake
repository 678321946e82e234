# The start-up tests share the game tests' fixture and load the content
# build's data folder.
target_sources(test_game_startup PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../game_fixture.cpp)
if(TARGET quorvel_data)
  add_dependencies(test_game_startup quorvel_data)
endif()

# The real program, started where it cannot show the game.
if(TARGET quorvel)
  add_dependencies(test_game_startup quorvel)
  target_compile_definitions(test_game_startup PRIVATE QUORVEL_PROGRAM="$<TARGET_FILE:quorvel>")
endif()

# The real program on a virtual X display, played by a script of clicks
# (skipped without xvfb-run or xdotool); the window tool comes from the game
# tests' folder.
if(X11_FOUND AND TARGET quorvel AND TARGET game_window_tool)
  add_dependencies(test_game_startup game_window_tool quorvel)
  add_test(NAME game_session
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/session/run_game_session.sh
            $<TARGET_FILE:quorvel> ${CMAKE_BINARY_DIR}/data
            $<TARGET_FILE:game_window_tool> ${CMAKE_BINARY_DIR}/game-session)
  set_tests_properties(game_session PROPERTIES
    SKIP_RETURN_CODE 77
    # One virtual X server at a time: xvfb-run -a races for a free number.
    RESOURCE_LOCK quorvel_x_display
    TIMEOUT 1200)
  # The map's caption follows the pointer over the level nodes, no button held.
  add_test(NAME game_map_hover
    COMMAND bash ${CMAKE_CURRENT_LIST_DIR}/session/run_map_hover.sh
            $<TARGET_FILE:quorvel> ${CMAKE_BINARY_DIR}/data
            $<TARGET_FILE:game_window_tool> ${CMAKE_BINARY_DIR}/game-map-hover)
  set_tests_properties(game_map_hover PROPERTIES
    SKIP_RETURN_CODE 77
    RESOURCE_LOCK quorvel_x_display
    TIMEOUT 900)
endif()

# Archives of the game's shape with other contents are written by the packer.
target_link_libraries(test_game_startup PRIVATE quorvel_packlib)
