# Seeds: the content's spouts.
quorvel_fuzz_config_seeds(fuzz_spout_config ${QUORVEL_FUZZ_SEEDS} spouts.xml)
