# The automated player runs on the built data folder, on the scripted-play
# world; it is built once for every program below.
include(${CMAKE_SOURCE_DIR}/tests/support/play/scripted_play.cmake)
add_library(quorvel_auto_player STATIC ${CMAKE_SOURCE_DIR}/tests/support/play/auto_player.cpp
            ${CMAKE_SOURCE_DIR}/tests/support/play/click_timing.cpp
            ${CMAKE_SOURCE_DIR}/tests/support/play/difficulty.cpp)
target_link_libraries(quorvel_auto_player PUBLIC quorvel_scripted_play)
target_link_libraries(test_${area} PRIVATE quorvel_auto_player)
add_dependencies(test_${area} quorvel_data)
# Every program here plays shipped levels: the long content plays.
set(QUORVEL_TEST_LABELS ${QUORVEL_CONTENT_PLAY_LABEL})

# The same player as a command over every level (scripts/play_all_levels.sh).
add_executable(quorvel_autoplay ${CMAKE_SOURCE_DIR}/tests/support/play/autoplay_main.cpp)
target_link_libraries(quorvel_autoplay PRIVATE quorvel_auto_player quorvel_game
                      quorvel_test_support)
target_compile_definitions(quorvel_autoplay PRIVATE
  QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")

# Content tests that play levels: goals the content must meet (no
# overlapping pieces, no repeated layouts, teaching pages won only with what
# they teach, a fair first second, little won by a launch alone) and the
# monster and sun pages keeping their word (such a level is lost without
# explosives and won with them; a sample each run, every level on request).
function(add_content_play_test name)
  set(sources)
  foreach(source ${ARGN})
    list(APPEND sources ${CMAKE_SOURCE_DIR}/tests/content/goals/${source})
  endforeach()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE quorvel_auto_player quorvel_game
                        quorvel_test_support GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    QUORVEL_SOURCE_DIR="${CMAKE_SOURCE_DIR}" QUORVEL_BINARY_DIR="${CMAKE_BINARY_DIR}")
  add_dependencies(${name} quorvel_data)
  quorvel_discover_tests(${name} ${QUORVEL_CONTENT_PLAY_LABEL})
endfunction()
add_content_play_test(test_content_goals content_goals.cpp launch_goals.cpp piece_goals.cpp)
add_content_play_test(test_monster_pages monster_pages.cpp)
