# Helpers that build one subsystem as a library of its own, so a subsystem's
# tests link only what that subsystem needs.
#
#   vexal_core_module(<name> [DEPENDS <module>...] [SOURCES <extra>...])
#       src/<name>/*.cpp -> static library vexal_core_<name>. Standard C++ and
#       nlohmann-json only: Qt is not on its include path, so a Qt include in
#       the core fails to build.
#   vexal_ui_module(<name> [DEPENDS <core module>...])
#       src/<name>/ui/*.cpp -> static library vexal_ui_<name> (Qt Widgets).

set(VEXAL_WARNINGS -Wall -Wextra -Wno-unused-parameter)

# The sources of one library are compiled sixteen at a time, as one unit:
# most of a source's compile time goes to the code of the templates and
# inline functions it uses (the standard library's, nlohmann-json's, Qt's, the
# program's own headers'), which a unit then makes once for sixteen sources
# instead of once for each. Names a source keeps to itself (its anonymous
# namespace, its static functions) must therefore differ from those of the
# other sources of its library. 0 compiles each source on its own.
# The few sources that make a writing call of their own (cmake/own_writers.cmake)
# are compiled each on its own: the check of the object files' writing calls
# lets such a call through only in the object named as its source.
set(VEXAL_SOURCE_BATCHES 16 CACHE STRING "Sources of a library compiled together as one unit (0: each on its own)")
include(${CMAKE_CURRENT_LIST_DIR}/own_writers.cmake)
function(vexal_batch_sources target)
  if(VEXAL_SOURCE_BATCHES)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${VEXAL_SOURCE_BATCHES})
    get_target_property(sources ${target} SOURCES)
    foreach(entry IN LISTS VEXAL_OWN_WRITERS)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 library)
      list(GET parts 1 source)
      if(NOT library STREQUAL target)
        continue()
      endif()
      set(found FALSE)
      foreach(s IN LISTS sources)
        get_filename_component(name "${s}" NAME)
        if(name STREQUAL source)
          set_source_files_properties(${s} TARGET_DIRECTORY ${target} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
          set(found TRUE)
        endif()
      endforeach()
      if(NOT found)
        message(FATAL_ERROR "cmake/own_writers.cmake names ${source} of ${library}, which has no such source")
      endif()
    endforeach()
    # A source's own type that holds one of its anonymous namespace's types
    # is no fault when that source is one of a unit's: the compiler takes
    # every source but the unit's own file for a header and warns.
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
endfunction()

# The standard headers most sources include, and for the window libraries Qt
# Widgets, parsed once into a precompiled header each library reuses (a
# window source spent most of its compile time parsing Qt's headers). Each is
# built by a library of its own with the same options and definitions as the
# libraries that reuse it. Call once, before the modules.
set(VEXAL_CORE_PCH_HEADERS
  <algorithm> <array> <cmath> <cstdint> <cstring> <filesystem> <functional> <map> <memory> <optional>
  <string> <string_view> <system_error> <utility> <vector>)
set(VEXAL_UI_PCH_HEADERS ${VEXAL_CORE_PCH_HEADERS}
  <QApplication> <QDialog> <QEvent> <QGroupBox> <QKeyEvent> <QLabel> <QLineEdit> <QMdiSubWindow> <QMenu>
  <QPointer> <QPushButton> <QString> <QTimer> <QVBoxLayout> <QWidget>)
function(vexal_precompiled_headers)
  set(source ${PROJECT_BINARY_DIR}/generated/precompiled_headers.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Only the precompiled headers are built from this library.\n")
  add_library(vexal_core_pch OBJECT ${source})
  target_compile_options(vexal_core_pch PRIVATE ${VEXAL_WARNINGS})
  target_link_libraries(vexal_core_pch PRIVATE nlohmann_json::nlohmann_json)
  target_precompile_headers(vexal_core_pch PRIVATE ${VEXAL_CORE_PCH_HEADERS})
  if(VEXAL_BUILD_UI)
    add_library(vexal_ui_pch OBJECT ${source})
    target_compile_options(vexal_ui_pch PRIVATE ${VEXAL_WARNINGS})
    target_link_libraries(vexal_ui_pch PRIVATE Qt6::Widgets Qt6::Network Qt6::SerialPort Qt6::PrintSupport Qt6::Sql)
    target_precompile_headers(vexal_ui_pch PRIVATE ${VEXAL_UI_PCH_HEADERS})
  endif()
endfunction()

function(vexal_core_module name)
  cmake_parse_arguments(A "" "" "DEPENDS;SOURCES" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs AND NOT A_SOURCES)
    # Headers only so far.
    add_library(vexal_core_${name} INTERFACE)
    target_include_directories(vexal_core_${name} INTERFACE ${VEXAL_SRC_DIR})
    target_link_libraries(vexal_core_${name} INTERFACE nlohmann_json::nlohmann_json)
    foreach(dep IN LISTS A_DEPENDS)
      target_link_libraries(vexal_core_${name} INTERFACE vexal_core_${dep})
    endforeach()
  else()
    add_library(vexal_core_${name} STATIC ${srcs} ${A_SOURCES})
    vexal_batch_sources(vexal_core_${name})
    target_precompile_headers(vexal_core_${name} REUSE_FROM vexal_core_pch)
    target_include_directories(vexal_core_${name} PUBLIC ${VEXAL_SRC_DIR})
    target_compile_options(vexal_core_${name} PRIVATE ${VEXAL_WARNINGS})
    target_link_libraries(vexal_core_${name} PUBLIC nlohmann_json::nlohmann_json)
    foreach(dep IN LISTS A_DEPENDS)
      target_link_libraries(vexal_core_${name} PUBLIC vexal_core_${dep})
    endforeach()
  endif()
  set_property(GLOBAL APPEND PROPERTY VEXAL_CORE_MODULES vexal_core_${name})
endfunction()

function(vexal_ui_module name)
  cmake_parse_arguments(A "" "" "DEPENDS;SOURCES" ${ARGN})
  if(NOT VEXAL_BUILD_UI)
    return()
  endif()
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/ui/*.h)
  if(NOT srcs)
    return()
  endif()
  add_library(vexal_ui_${name} STATIC ${srcs} ${A_SOURCES})
  vexal_batch_sources(vexal_ui_${name})
  set_target_properties(vexal_ui_${name} PROPERTIES AUTOMOC ON)
  target_precompile_headers(vexal_ui_${name} REUSE_FROM vexal_ui_pch)
  target_include_directories(vexal_ui_${name} PUBLIC ${VEXAL_SRC_DIR})
  target_compile_options(vexal_ui_${name} PRIVATE ${VEXAL_WARNINGS})
  target_link_libraries(vexal_ui_${name} PUBLIC vexal_core_${name}
    Qt6::Widgets Qt6::Network Qt6::SerialPort Qt6::PrintSupport Qt6::Sql)
  foreach(dep IN LISTS A_DEPENDS)
    target_link_libraries(vexal_ui_${name} PUBLIC ${dep})
  endforeach()
  set_property(GLOBAL APPEND PROPERTY VEXAL_UI_MODULES vexal_ui_${name})
endfunction()
