# The audio decoder tests encode their own Ogg Vorbis bytes.
pkg_check_modules(SOUND_TEST_VORBIS REQUIRED IMPORTED_TARGET vorbis ogg)
target_link_libraries(test_platform PRIVATE PkgConfig::VORBISENC PkgConfig::SOUND_TEST_VORBIS)

# The sound-device test makes the sound library report an error itself.
target_link_libraries(test_platform PRIVATE PkgConfig::ALSA)
