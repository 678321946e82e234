# The menus are built from the content build's data folder.
if(TARGET quorvel_data)
  add_dependencies(test_game_menus quorvel_data)
endif()
