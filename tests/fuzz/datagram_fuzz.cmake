# Seeds: a post, a send and a reply as the wire carries them (magic "QWM1",
# kind, sender, message, wParam, lParam; little-endian).
set(datagram_head "\\121\\127\\115\\061")
foreach(seed "post;\\001\\000\\000\\000\\000\\000\\000\\000\\001\\004\\000\\000"
             "send;\\002\\000\\000\\000\\001\\002\\000\\000\\020\\004\\000\\000"
             "reply;\\003\\000\\000\\000\\001\\003\\000\\000\\020\\004\\000\\000")
  list(GET seed 0 seed_name)
  list(GET seed 1 seed_fields)
  execute_process(
    COMMAND printf "${datagram_head}${seed_fields}\\007\\000\\000\\000\\000\\000\\000\\000\\377\\377\\377\\377\\377\\377\\377\\377"
    OUTPUT_FILE ${QUORVEL_FUZZ_SEEDS}/${seed_name})
endforeach()
