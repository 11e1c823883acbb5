# Fails when a class of the program binds a reference member to another of
# its members where it declares it ("Ranking& ranking = core.ranking();"):
# such a reference is bound in the order the members are declared, so moving
# its line above the member it comes from still builds and binds it to a
# part not yet made. A class hands out its parts through accessors instead.
#
# The scan reads every header under SRC for a class member (a line indented
# once, as members of a class in a namespace are) declared as a reference
# with an initialiser.

cmake_policy(SET CMP0007 NEW)
file(GLOB_RECURSE files ${SRC}/*.h)
set(bad "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SRC} ${f})
  file(STRINGS ${f} lines REGEX "^    (const )?[A-Za-z_][A-Za-z0-9_:<>, ]*&[ ]+[A-Za-z_][A-Za-z0-9_]*[ ]*(=|{)[ ]*[*]?[A-Za-z_][A-Za-z0-9_]*(\\.|->)")
  foreach(line IN LISTS lines)
    list(APPEND bad "${rel}: ${line}")
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "A reference member bound to another member where it is declared (use an accessor):\n${bad}")
endif()
message(STATUS "no reference member is bound to another member")
