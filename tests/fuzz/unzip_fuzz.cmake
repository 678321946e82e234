# The unpacker of the ads library, and a seed corpus of real ZIP packages
# made by Debian's zip from files of our own: deflated, stored, with folders
# and with a link (which the unpacker must refuse).
target_link_libraries(fuzz_unzip PRIVATE tovimar_core)

find_program(QUORVEL_ZIP zip REQUIRED)
set(unzip_seeds ${CMAKE_BINARY_DIR}/fuzz-seeds/unzip)
set(unzip_sources ${CMAKE_CURRENT_LIST_DIR}/unzip_seeds)
set(unzip_work ${CMAKE_BINARY_DIR}/fuzz-seeds/unzip-work)
set(unzip_outputs
  ${unzip_seeds}/deflated.zip ${unzip_seeds}/stored.zip
  ${unzip_seeds}/folders.zip ${unzip_seeds}/link.zip)
add_custom_command(OUTPUT ${unzip_outputs}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${unzip_work}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${unzip_seeds} ${unzip_work}
  COMMAND ${CMAKE_COMMAND} -E copy_directory ${unzip_sources} ${unzip_work}
  COMMAND ${CMAKE_COMMAND} -E create_symlink logo.jpg ${unzip_work}/link.jpg
  COMMAND ${CMAKE_COMMAND} -E rm -f ${unzip_outputs}
  COMMAND ${CMAKE_COMMAND} -E chdir ${unzip_work} ${QUORVEL_ZIP} -q -X ${unzip_seeds}/deflated.zip click.txt logo.jpg
  COMMAND ${CMAKE_COMMAND} -E chdir ${unzip_work} ${QUORVEL_ZIP} -q -X -0 ${unzip_seeds}/stored.zip click.txt logo.jpg
  COMMAND ${CMAKE_COMMAND} -E chdir ${unzip_work} ${QUORVEL_ZIP} -q -X -r ${unzip_seeds}/folders.zip click.txt more
  COMMAND ${CMAKE_COMMAND} -E chdir ${unzip_work} ${QUORVEL_ZIP} -q -X -y ${unzip_seeds}/link.zip logo.jpg link.jpg
  DEPENDS ${unzip_sources}/click.txt ${unzip_sources}/logo.jpg ${unzip_sources}/more/inner.txt
  COMMENT "Making the unpacking fuzzer's seed packages"
  VERBATIM)
add_custom_target(fuzz_unzip_seeds DEPENDS ${unzip_outputs})
add_dependencies(fuzz_unzip fuzz_unzip_seeds)
