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
