# Fails when a class of the program builds a member over another of its
# members where it declares it ("Ranking& ranking = core.ranking();",
# "ScreenInput input{core.forScreenInput(), *this};", "Part* part =
# core.part();"): such a member is built in the order the members are
# declared, so moving its line above the member it comes from still builds
# and reads a part not yet made. A class hands out its parts through
# accessors, or builds the member in its constructor over a part made first
# (a base).
#
# The scan reads every header under SRC and follows its braces, so that it
# knows the lines that stand directly in a class (nested classes too), and
# names each such line that declares a member (a reference, a pointer or a
# value) with an initialiser that reads a member: a name followed by "." or
# "->", or a name taken by "*" or "&".

cmake_policy(SET CMP0007 NEW)
file(GLOB_RECURSE files ${SRC}/*.h)
set(bad "")
set(word "[A-Za-z_][A-Za-z0-9_]*")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SRC} ${f})
  file(READ ${f} text)
  # One list element per line: the semicolons of the code are kept apart
  # from CMake's list separator.
  string(REPLACE "\\" "<bs>" text "${text}")
  string(REPLACE "[" "<lb>" text "${text}")
  string(REPLACE "]" "<rb>" text "${text}")
  string(REPLACE ";" "<sc>" text "${text}")
  string(REPLACE "\n" ";" lines "${text}")
  # The kind of each open brace, innermost last: c a class, o anything else.
  set(scopes "")
  set(classHead FALSE)
  # A member declaration whose initialiser goes on over the next lines, and
  # those lines so far.
  set(pending "")
  set(pendingCode "")
  foreach(line IN LISTS lines)
    # Comments, character and string literals hold no code.
    string(REGEX REPLACE "//.*$" "" code "${line}")
    string(REGEX REPLACE "'([^'<]|<bs>.|<[a-z]+>)+'" "''" code "${code}")
    string(REGEX REPLACE "\"([^\"<]|<bs>.|<[a-z]+>)*\"" "\"\"" code "${code}")
    if(code MATCHES "^[ ]*#")
      continue()
    endif()
    if(NOT pending STREQUAL "")
      string(STRIP "${line}" more)
      string(STRIP "${code}" moreCode)
      string(APPEND pending " ${more}")
      string(APPEND pendingCode " ${moreCode}")
      if(NOT code MATCHES "<sc>")
        continue()
      endif()
      set(line "${pending}")
      set(code "${pendingCode}")
      set(pending "")
      set(pendingCode "")
      set(whole TRUE)
    else()
      set(whole FALSE)
    endif()
    list(LENGTH scopes depth)
    set(inClass FALSE)
    if(depth GREATER 0)
      list(GET scopes -1 innermost)
      if(innermost STREQUAL "c")
        set(inClass TRUE)
      endif()
    endif()
    if(inClass
       AND NOT code MATCHES "^[ ]*(static|using|friend|return|typedef|template|class|struct|union|enum|namespace)[ ]"
       AND NOT code MATCHES "(^|[^A-Za-z0-9_])operator[^A-Za-z0-9_]"
       AND code MATCHES "^[ ]*(const[ ]+)?${word}[A-Za-z0-9_:<>, ]*[&*]?[ ]*[&*]?[ ]+${word}[ ]*(=|{)(.*)$")
      set(init "${CMAKE_MATCH_3}")
      if(NOT whole AND NOT code MATCHES "<sc>")
        # The initialiser goes on: the scan reads the declaration whole once
        # its end is reached (its braces are counted then).
        set(pending "${line}")
        set(pendingCode "${code}")
        continue()
      endif()
      if(init MATCHES "(^|[^A-Za-z0-9_:.>])${word}[ ]*(\\.|->)[ ]*[A-Za-z_]"
         OR init MATCHES "^[ ]*[*&][ ]*${word}[ ]*(<sc>|}|$)")
        string(REPLACE "<sc>" "" shown "${line}")
        string(REPLACE "<lb>" "[" shown "${shown}")
        string(REPLACE "<rb>" "]" shown "${shown}")
        string(REPLACE "<bs>" "\\" shown "${shown}")
        string(STRIP "${shown}" shown)
        list(APPEND bad "${rel}: ${shown}")
      endif()
    endif()
    # A class head: its brace opens a class, on this line or a later one.
    # An enumeration's braces are not a class.
    if(code MATCHES "(^|[^A-Za-z0-9_])(class|struct|union)[ ]+[A-Za-z_]" AND NOT code MATCHES "(^|[^A-Za-z0-9_])enum[ ]")
      set(classHead TRUE)
    endif()
    string(REGEX MATCHALL "[{}]|<sc>" marks "${code}")
    foreach(m IN LISTS marks)
      if(m STREQUAL "{")
        if(classHead)
          list(APPEND scopes c)
        else()
          list(APPEND scopes o)
        endif()
        set(classHead FALSE)
      elseif(m STREQUAL "}")
        list(LENGTH scopes depth)
        if(depth GREATER 0)
          list(REMOVE_AT scopes -1)
        endif()
      else()
        # "class X;" declares, it opens nothing.
        set(classHead FALSE)
      endif()
    endforeach()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" bad)
  message(FATAL_ERROR "A member built over another member where it is declared (use an accessor, or build it in the constructor over a part made first):\n${bad}")
endif()
message(STATUS "no member is built over another member where it is declared")
