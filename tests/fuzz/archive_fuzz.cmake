# Seeds: small archives packed by the content's own packer from two
# configuration files.
set(archive_seed_list ${QUORVEL_FUZZ_WORK}/archive.list)
file(WRITE ${archive_seed_list}
     "STR_ok\tatmospheres.xml\nmenu\\compositeSurfaces.xml\tcompositeSurfaces.xml\n")
add_custom_command(TARGET fuzz_archive POST_BUILD
  COMMAND quorvel_pack ${QUORVEL_FUZZ_SEEDS}/two.bin ${CMAKE_SOURCE_DIR}/content/config
          ${archive_seed_list}
  VERBATIM)
add_dependencies(fuzz_archive quorvel_pack)
