# Seeds: small movies written by the tests' own movie writer.
add_executable(quorvel_swf_seeds ${CMAKE_CURRENT_SOURCE_DIR}/swf_seeds.cpp)
target_include_directories(quorvel_swf_seeds PRIVATE ${CMAKE_SOURCE_DIR})
target_link_libraries(quorvel_swf_seeds PRIVATE PkgConfig::ZLIB)
add_custom_command(TARGET fuzz_swf_header POST_BUILD
  COMMAND quorvel_swf_seeds ${QUORVEL_FUZZ_SEEDS}
  VERBATIM)
add_dependencies(fuzz_swf_header quorvel_swf_seeds)
