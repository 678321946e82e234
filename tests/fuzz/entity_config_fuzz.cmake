# The obstacle types the parts name come from the content, with the effects
# they use, converted as the data build does. The content places no entities
# yet: the seeds are the content's (empty) file and a small one of our own.
quorvel_fuzz_prerequisites(fuzz_entity_config ${QUORVEL_FUZZ_WORK}
  sounds.xml spouts.xml atmospheres.xml obstacles.xml)
quorvel_fuzz_config_seeds(fuzz_entity_config ${QUORVEL_FUZZ_SEEDS} entities.xml)
add_custom_command(TARGET fuzz_entity_config POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/world_seeds/entities.xml
          ${QUORVEL_FUZZ_SEEDS}/monsters.xml
  VERBATIM)
