# The advertisement tests make packages with libzip and load the real ads
# library by its full path beside the program.
target_link_libraries(test_${area} PRIVATE tovimar_core)
target_compile_definitions(test_${area} PRIVATE
  QUORVEL_ADS_LIBRARY="$<TARGET_FILE:tovimar>")
add_dependencies(test_${area} tovimar)
