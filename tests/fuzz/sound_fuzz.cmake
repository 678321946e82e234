# Seeds: the smallest WAV and Ogg sounds the content's synthesiser makes.
quorvel_fuzz_generated_seeds(fuzz_sound ${QUORVEL_FUZZ_SEEDS} ${QUORVEL_FUZZ_WORK} 3
  COMMAND quorvel_make_sounds ${QUORVEL_FUZZ_WORK}
  PATTERNS "*.wav;*.ogg")
add_dependencies(fuzz_sound quorvel_make_sounds)
