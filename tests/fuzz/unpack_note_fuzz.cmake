# The package the note's folder was being unpacked from (the unpacking
# fuzzer's deflated seed, made by Debian's zip from the same files), and seed
# notes as the unpacker writes them: killed before its first line, in the
# middle of a line, after some steps, after all was written, in a folder it
# made itself, and hostile ones naming what lies through the link.
target_link_libraries(fuzz_unpack_note PRIVATE tovimar_core)

find_program(QUORVEL_ZIP zip REQUIRED)
set(note_files ${CMAKE_CURRENT_LIST_DIR}/unzip_seeds)
set(note_package ${QUORVEL_FUZZ_WORK}/package.zip)
add_custom_command(OUTPUT ${note_package}
  COMMAND ${CMAKE_COMMAND} -E rm -f ${note_package}
  COMMAND ${CMAKE_COMMAND} -E chdir ${note_files} ${QUORVEL_ZIP} -q -X -r ${note_package}
          click.txt logo.jpg more
  DEPENDS ${note_files}/click.txt ${note_files}/logo.jpg ${note_files}/more/inner.txt
  COMMENT "Making the note fuzzer's package"
  VERBATIM)
add_custom_target(fuzz_unpack_note_package DEPENDS ${note_package})
add_dependencies(fuzz_unpack_note fuzz_unpack_note_package)
target_compile_definitions(fuzz_unpack_note PRIVATE QUORVEL_NOTE_PACKAGE="${note_package}"
                           QUORVEL_NOTE_PACKAGE_FILES="${note_files}")

set(note_steps "made 0\nold 9 click.txt\nfolder 4 more\nnew 14 more/inner.txt\n")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/first-line-cut "mad")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/line-cut "made 0\nold 9 click.txt\nfolder 4 mo")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/steps "${note_steps}")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/done "${note_steps}done\n")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/made-folder "made 1\nfolder 4 more\nnew 14 more/inner.txt\n")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/through-link "made 0\nfolder 12 away/another\nnew 13 away/keep.txt\n")
# A damaged note that begins with an arrow, as a listing shows a link: it is
# a file all the same.
file(WRITE ${QUORVEL_FUZZ_SEEDS}/reads-like-a-link "-> m\nlink away\n")
