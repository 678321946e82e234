include(${CMAKE_SOURCE_DIR}/tests/support/play/scripted_play.cmake)
