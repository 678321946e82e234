# The game's widgets are tested with the engine's widget fixture: a recording
# App, a recording audio kit and small named images.
target_sources(test_game_widgets PRIVATE
  ${CMAKE_SOURCE_DIR}/tests/engine/ui/widget_test_support.cpp)
target_include_directories(test_game_widgets PRIVATE ${CMAKE_SOURCE_DIR}/tests/engine/ui)
