# Seeds: the smallest pictures the content's generator draws, and its one
# JPEG (the loading screen).
quorvel_fuzz_generated_seeds(fuzz_image ${QUORVEL_FUZZ_SEEDS} ${QUORVEL_FUZZ_WORK} 6
  COMMAND quorvel_make_images ${CMAKE_SOURCE_DIR}/content ${QUORVEL_FUZZ_WORK}
          ${QUORVEL_FUZZ_WORK}/data
  PATTERNS "*.png;*.jpg")
add_dependencies(fuzz_image quorvel_make_images)
