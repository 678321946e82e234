# Seeds: the small pictures of the image target's seed maker, JPEG among them.
add_custom_command(TARGET fuzz_still_picture POST_BUILD
  COMMAND quorvel_image_seeds ${QUORVEL_FUZZ_SEEDS}
  VERBATIM)
add_dependencies(fuzz_still_picture quorvel_image_seeds)
