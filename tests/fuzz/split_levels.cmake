# Writes each "level" element of a level file (FROM) as a level file of its
# own in the folder TO, named NAME-1.xml, NAME-2.xml...: small inputs that
# the fuzzer runs many times a second, where the whole file holds dozens of
# levels that each input reads and plays.
# Usage: cmake -DFROM=file -DTO=folder -DNAME=prefix -P split_levels.cmake
cmake_minimum_required(VERSION 3.20)
file(READ ${FROM} text)
set(index 0)
while(TRUE)
  string(FIND "${text}" "<level " start)
  if(start EQUAL -1)
    break()
  endif()
  string(SUBSTRING "${text}" ${start} -1 text)
  string(FIND "${text}" "</level>" end)
  if(end EQUAL -1)
    break()
  endif()
  math(EXPR end "${end} + 8")
  string(SUBSTRING "${text}" 0 ${end} level)
  string(SUBSTRING "${text}" ${end} -1 text)
  math(EXPR index "${index} + 1")
  file(WRITE ${TO}/${NAME}-${index}.xml "<levels>\n  ${level}\n</levels>\n")
endwhile()
