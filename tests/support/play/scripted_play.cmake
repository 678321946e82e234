# The scripted-play world (tests/support/play) for a test program of the
# world or game layers: include this from the test folder's extra.cmake.
if(NOT TARGET quorvel_scripted_play)
  add_library(quorvel_scripted_play STATIC ${CMAKE_SOURCE_DIR}/tests/support/play/scripted_play.cpp)
  target_link_libraries(quorvel_scripted_play PUBLIC quorvel_world GTest::gtest)
endif()
target_link_libraries(test_${area} PRIVATE quorvel_scripted_play)
