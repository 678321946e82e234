# The default signatures come from the content build's archive.
if(TARGET quorvel_data)
  add_dependencies(test_game_saves quorvel_data)
endif()
