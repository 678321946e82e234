# The content test reads the data folder, so the data is built first.
add_dependencies(test_content quorvel_data)

# Generation must give the same bytes on every run: run each generator twice
# into fresh folders and compare every file.
add_test(NAME content_generation_is_deterministic
  COMMAND ${CMAKE_COMMAND}
          -DFONTS=$<TARGET_FILE:quorvel_make_fonts>
          -DIMAGES=$<TARGET_FILE:quorvel_make_images>
          -DSOUNDS=$<TARGET_FILE:quorvel_make_sounds>
          -DLEVELS=$<TARGET_FILE:quorvel_design_levels>
          -DCONTENT=${CMAKE_SOURCE_DIR}/content
          -DWORK=${CMAKE_BINARY_DIR}/content-determinism
          -P ${CMAKE_CURRENT_LIST_DIR}/check_deterministic.cmake)

# The packer's tests use its library and run its command.
target_link_libraries(test_content PRIVATE quorvel_packlib)
add_dependencies(test_content quorvel_pack)
target_compile_definitions(test_content PRIVATE
  QUORVEL_PACK_COMMAND="$<TARGET_FILE:quorvel_pack>")
