# The automated player runs on the built data folder, on the scripted-play world.
include(${CMAKE_SOURCE_DIR}/tests/support/play/scripted_play.cmake)
target_sources(test_${area} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/play/auto_player.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/play/difficulty.cpp)
add_dependencies(test_${area} quorvel_data)

# The same player as a command over every level (scripts/play_all_levels.sh).
add_executable(quorvel_autoplay ${CMAKE_SOURCE_DIR}/tests/support/play/autoplay_main.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/play/auto_player.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/play/difficulty.cpp)
target_link_libraries(quorvel_autoplay PRIVATE quorvel_scripted_play quorvel_game
                      quorvel_test_support)
target_compile_definitions(quorvel_autoplay PRIVATE
  QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Goals the content must meet: no overlapping pieces, no repeated layouts,
# teaching pages won only with what they teach, little won by a launch alone.
add_executable(test_content_goals ${CMAKE_SOURCE_DIR}/tests/content/goals/content_goals.cpp
               ${CMAKE_SOURCE_DIR}/tests/content/goals/launch_goals.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/play/auto_player.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/play/difficulty.cpp)
target_link_libraries(test_content_goals PRIVATE quorvel_scripted_play quorvel_game
                      quorvel_test_support GTest::gtest GTest::gtest_main)
target_compile_definitions(test_content_goals PRIVATE
  QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
add_dependencies(test_content_goals quorvel_data)
gtest_discover_tests(test_content_goals
  WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
  PROPERTIES ENVIRONMENT "SDL_VIDEODRIVER=dummy;SDL_AUDIODRIVER=dummy" TIMEOUT 1800
  DISCOVERY_TIMEOUT 600 NO_PRETTY_VALUES)
