# Seeds: every configuration file of the content.
file(GLOB xml_seed_configs RELATIVE ${CMAKE_SOURCE_DIR}/content/config
     ${CMAKE_SOURCE_DIR}/content/config/*.xml)
quorvel_fuzz_config_seeds(fuzz_xml ${QUORVEL_FUZZ_SEEDS} ${xml_seed_configs})
