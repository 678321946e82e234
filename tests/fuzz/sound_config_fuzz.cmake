# Seeds: the content's sound configuration.
quorvel_fuzz_config_seeds(fuzz_sound_config ${QUORVEL_FUZZ_SEEDS} sounds.xml)
