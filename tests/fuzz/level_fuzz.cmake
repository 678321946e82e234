# What the levels name comes from the content (effects, atmospheres, obstacle
# types), converted as the data build does, with a few entities of our own
# (the content places none yet). Seeds: the levels of the content's pages and
# a small level of our own that uses what they do not (entities, overlays).
quorvel_fuzz_prerequisites(fuzz_level ${QUORVEL_FUZZ_WORK}
  sounds.xml spouts.xml atmospheres.xml obstacles.xml)
# The hand-written level pages are the seeds, a level to a seed: the designed
# levels are built from the same kinds, and an input of one level is read and
# played many times faster than a file of thirty, so a short run gets far
# beyond what the seeds reach.
file(GLOB level_seed_sources ${CMAKE_SOURCE_DIR}/content/levels/*.xml)
foreach(file ${level_seed_sources})
  get_filename_component(seed ${file} NAME_WE)
  add_custom_command(TARGET fuzz_level POST_BUILD
    COMMAND quorvel_content_text gbk ${file} ${QUORVEL_FUZZ_WORK}/${seed}.xml
    COMMAND ${CMAKE_COMMAND} -DFROM=${QUORVEL_FUZZ_WORK}/${seed}.xml -DTO=${QUORVEL_FUZZ_SEEDS}
            -DNAME=${seed} -P ${CMAKE_CURRENT_SOURCE_DIR}/split_levels.cmake
    VERBATIM)
endforeach()
add_custom_command(TARGET fuzz_level POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/world_seeds/entities.xml
          ${QUORVEL_FUZZ_WORK}/monsters.xml
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_SOURCE_DIR}/world_seeds/level.xml
          ${QUORVEL_FUZZ_SEEDS}/extras.xml
  VERBATIM)
