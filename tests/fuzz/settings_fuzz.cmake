# Seeds (see settings_fuzz.cpp for the layout): a text value, a number
# value, both written through the store, and a name tried for leaving the key.
file(WRITE ${QUORVEL_FUZZ_SEEDS}/text "2ADorrowby Player")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/number "2B-12345\n")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/written "z7level 3 done")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/name "0/../../settings")
