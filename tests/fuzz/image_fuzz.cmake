# Seeds: the smallest pictures the content's generator draws, and its one
# JPEG (the loading screen).
quorvel_fuzz_generated_seeds(fuzz_image ${QUORVEL_FUZZ_SEEDS} ${QUORVEL_FUZZ_WORK} 6
  COMMAND quorvel_make_images ${CMAKE_SOURCE_DIR}/content ${QUORVEL_FUZZ_WORK}
          ${QUORVEL_FUZZ_WORK}/data
  PATTERNS "*.png;*.jpg")
add_dependencies(fuzz_image quorvel_make_images)

# And small pictures of the kinds the content lacks.
add_executable(quorvel_image_seeds ${CMAKE_CURRENT_SOURCE_DIR}/image_seeds.cpp)
target_link_libraries(quorvel_image_seeds PRIVATE PkgConfig::PNG JPEG::JPEG)
add_custom_command(TARGET fuzz_image POST_BUILD
  COMMAND quorvel_image_seeds ${QUORVEL_FUZZ_SEEDS}
  VERBATIM)
add_dependencies(fuzz_image quorvel_image_seeds)
