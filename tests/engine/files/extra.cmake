# The file tests write their archives with the packer's library and run the
# packer's command, and make image fixtures with libpng and libjpeg.
target_link_libraries(test_engine_files PRIVATE quorvel_packlib PkgConfig::PNG JPEG::JPEG)
add_dependencies(test_engine_files quorvel_pack)
target_compile_definitions(test_engine_files PRIVATE
  QUORVEL_PACK_COMMAND="$<TARGET_FILE:quorvel_pack>")
