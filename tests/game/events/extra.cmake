# The events run on the menus built from the content build's data folder.
if(TARGET quorvel_data)
  add_dependencies(test_game_events quorvel_data)
endif()
