# Compiles the text sets (resources/texts/set<N>.txt, "id<TAB>text" lines)
# into the core library: a generated source holds each file's content as
# string literals, parsed once when the program first asks for a text.
#
#   vexal_text_sets(<out_var>)   in a CMakeLists: sets out_var to the
#                                generated source to add to a target.
#   cmake -DTEXT_DIR=... -DOUT=... -P texts.cmake   the generator itself.

if(CMAKE_SCRIPT_MODE_FILE)
  file(GLOB set_files ${TEXT_DIR}/set*.txt)
  list(SORT set_files)
  set(body "// Generated from resources/texts by cmake/texts.cmake. Do not edit.\n")
  string(APPEND body "#include <map>\n#include <string>\n\nnamespace vexal::detail {\n\n")
  string(APPEND body "// Set number -> the set file's content.\n")
  string(APPEND body "std::map<int, std::string> compiledTextSetFiles() {\n    std::map<int, std::string> out;\n")
  foreach(f IN LISTS set_files)
    get_filename_component(name ${f} NAME_WE)
    string(REGEX REPLACE "^set" "" num "${name}")
    if(NOT num MATCHES "^[0-9]+$")
      continue()
    endif()
    file(READ ${f} content)
    string(APPEND body "    {\n        std::string s;\n")
    # Chunks keep every literal well below compilers' literal size limits.
    string(LENGTH "${content}" len)
    set(pos 0)
    while(pos LESS len)
      string(SUBSTRING "${content}" ${pos} 4000 chunk)
      string(APPEND body "        s += R\"vxtxt(${chunk})vxtxt\";\n")
      math(EXPR pos "${pos} + 4000")
    endwhile()
    string(APPEND body "        out[${num}] = std::move(s);\n    }\n")
  endforeach()
  string(APPEND body "    return out;\n}\n\n}  // namespace vexal::detail\n")
  # Rewrite only on change, so an unchanged set rebuilds nothing.
  if(EXISTS ${OUT})
    file(READ ${OUT} old)
  endif()
  if(NOT "${old}" STREQUAL "${body}")
    file(WRITE ${OUT} "${body}")
  endif()
  return()
endif()

set(VEXAL_TEXTS_CMAKE ${CMAKE_CURRENT_LIST_FILE})

function(vexal_text_sets out_var)
  set(text_dir ${VEXAL_RESOURCE_DIR}/texts)
  file(GLOB set_files CONFIGURE_DEPENDS ${text_dir}/set*.txt)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/text_sets_data.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DTEXT_DIR=${text_dir} -DOUT=${out} -P ${VEXAL_TEXTS_CMAKE}
    DEPENDS ${set_files} ${VEXAL_TEXTS_CMAKE}
    COMMENT "Compiling the text sets"
    VERBATIM)
  set(${out_var} ${out} PARENT_SCOPE)
endfunction()
