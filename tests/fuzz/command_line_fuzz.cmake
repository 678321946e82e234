# Seeds: command lines as the launcher writes them (window handle, two
# numbers, the player's name, each after a '-'), and a standalone start.
file(WRITE ${QUORVEL_FUZZ_SEEDS}/launcher "-4660 -12 -7 -Player")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/quoted "-4660 -12 -7 \"-Dorrowby Player\" -extra")
file(WRITE ${QUORVEL_FUZZ_SEEDS}/standalone "")
