# Writes the bytes of INPUT as a list of C character literals to OUTPUT, for
# inclusion in an array initialiser.
file(READ ${INPUT} hex HEX)
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${hex}")
file(WRITE ${OUTPUT} "${bytes}\n")
