# The effects the types name come from the content, converted as the data
# build does; the seeds are the content's obstacle types.
quorvel_fuzz_prerequisites(fuzz_obstacle_config ${QUORVEL_FUZZ_WORK}
  sounds.xml spouts.xml atmospheres.xml)
quorvel_fuzz_config_seeds(fuzz_obstacle_config ${QUORVEL_FUZZ_SEEDS} obstacles.xml)
# And a few types of our own using what the content's do not (corners,
# overlays, chains, triggers, timed and transitory states, tooltips).
add_custom_command(TARGET fuzz_obstacle_config POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/world_seeds/obstacles.xml
          ${QUORVEL_FUZZ_SEEDS}/kinds.xml
  VERBATIM)
