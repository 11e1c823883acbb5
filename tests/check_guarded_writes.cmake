# Fails when the program opens a file for writing any other way than through
# the guarded access (src/common/guarded_files), which never writes through a
# link, into a file's other names or waits on a FIFO planted at its name.
#
# Two checks, each run when its input is given:
#
# - LIBS (the program's static libraries, "|" between them) with NM: the
#   writing calls each object file makes, read from its undefined symbols
#   (nm -C -u), whatever the source spelled: a mode in a variable, a flag on
#   the next line, a number cast to an open mode, a typedef of a stream, a
#   Qt class that writes its own file, a shell started to redirect into one.
#   An object file may make a writing call only where the list of the
#   program's own writers (cmake/own_writers.cmake) names its source and the
#   call, with the reason; the build compiles each of those sources on its
#   own, so its object is named as its source is.
#   EXPECT_REFUSED (object file names, "|" between them) turns the check on itself: it passes
#   only when each of those object files was refused.
#
# - SRC (a source folder): a scan of the text for the same calls, which also
#   sees the writing modes inside the objects the first check lets through
#   for reading.

if(SRC)
# The few adapters that must open a file themselves are listed below, each
# with what it may do and why.

# file (relative to SRC) | what the line may hold (a regular expression) | why
set(allowed
  "exchange/gms_table.cpp|sqlite3_open_v2|SQLite opens its database and journals itself: only a working copy in a folder of the program's own, made afresh and private, the guarded access copies the table in and back"
  "platform/qt_report_printer.cpp|setOutputFileName|Qt's printer writes the PDF the operator chose in the save dialog. The printer has no descriptor to take"
  "platform/qt_link.cpp|port_\\.open\\(QIODevice::ReadWrite\\)|a serial port (a device), not a file"
  "platform/qt_port_scan.cpp|port\\.open\\(QIODevice::ReadWrite\\)|a serial port (a device), not a file"
)

# What opens a file for writing.
set(writing
  "std::ofstream|std::fstream|(^|[^a-z_:])ofstream[ \t<(]|(^|[^a-z_:])fstream[ \t<(]"
  "w?fopen[ \t]*\\(.*\"[^\"]*[wa+][^\"]*\""
  "freopen[ \t]*\\("
  "(^|[^a-zA-Z_])_?w?open[ \t]*\\(.*_?O_(WRONLY|RDWR|CREAT|TRUNC|APPEND)"
  "(^|[^a-zA-Z_])creat[ \t]*\\("
  "QIODevice::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)|QFile::(WriteOnly|ReadWrite|Append|Truncate|NewOnly)"
  "QSaveFile"
  "QFile::copy|copy_file[ \t]*\\(|filesystem::copy[ \t]*\\(|fs::copy[ \t]*\\("
  "sqlite3_open"
  "setOutputFileName"
)
list(JOIN writing "|" writingPattern)

file(GLOB_RECURSE files ${SRC}/*.h ${SRC}/*.cpp)
set(bad "")
foreach(f IN LISTS files)
  file(RELATIVE_PATH rel ${SRC} ${f})
  if(rel MATCHES "^common/guarded_files\\.(h|cpp)$")
    continue()
  endif()
  # One list item per line: the characters CMake lists treat apart go first.
  file(READ ${f} content)
  string(REPLACE ";" "," content "${content}")
  string(REPLACE "[" "(" content "${content}")
  string(REPLACE "]" ")" content "${content}")
  string(REPLACE "\n" ";" lines "${content}")
  set(n 0)
  foreach(line IN LISTS lines)
    math(EXPR n "${n} + 1")
    if(line MATCHES "^[ \t]*//" OR line MATCHES "^[ \t]*#[ \t]*include")
      continue()
    endif()
    if(NOT line MATCHES "${writingPattern}")
      continue()
    endif()
    set(excused FALSE)
    foreach(entry IN LISTS allowed)
      string(REPLACE "|" ";" parts "${entry}")
      list(GET parts 0 allowedFile)
      list(GET parts 1 allowedLine)
      if(rel STREQUAL allowedFile AND line MATCHES "${allowedLine}")
        set(excused TRUE)
      endif()
    endforeach()
    if(NOT excused)
      string(STRIP "${line}" shown)
      list(APPEND bad "  ${rel}:${n}: ${shown}")
    endif()
  endforeach()
endforeach()
if(bad)
  list(JOIN bad "\n" shownBad)
  message(FATAL_ERROR "Files opened for writing other than through src/common/guarded_files:\n${shownBad}\n"
    "Write through guarded::open / OutFile / replaceWith / appendTo, or list an adapter that must "
    "open its own file in tests/check_guarded_writes.cmake with its reason.")
endif()
message(STATUS "every file written goes through the guarded access (text scan)")
endif()

if(LIBS)
  # Each writing call: its name in the report | the undefined symbols (as
  # nm -C prints them) that make it.
  set(calls
    "fopen|^(fopen|fopen64|freopen|freopen64)$"
    "open|^(open|open64|__open_2|__open64_2)$"
    "openat|^(openat|openat64|__openat_2|__openat64_2)$"
    "creat|^(creat|creat64)$"
    "truncate|^(truncate|truncate64)$"
    "temporary file|^(mkstemp|mkstemp64|mkostemp|mkostemp64|mkstemps|mkstemps64|mkostemps|mkostemps64|tmpfile|tmpfile64|mktemp|tmpnam|tempnam)$"
    "shell|^(system|popen|execl|execle|execlp|execv|execve|execvp|execvpe|posix_spawn|posix_spawnp)$"
    "std::filebuf::open|^std::basic_filebuf<.*>::open\\("
    "std::ofstream|^std::basic_(o|io)?fstream<.*>::(basic_(o|io)?fstream|open)\\("
    "std::filesystem copy|^std::filesystem::(copy|copy_file|resize_file)\\("
    "QFile|^QFile::(QFile\\(QString|open\\(|copy\\(|resize\\()"
    "QFileDevice::resize|^QFileDevice::resize\\("
    "QSaveFile|^QSaveFile::"
    "QTemporaryFile|^QTemporaryFile::"
    "QLockFile|^QLockFile::"
    "QSettings|^QSettings::(setValue|sync|remove|clear|beginWriteArray)\\("
    "QPdfWriter|^QPdfWriter::QPdfWriter\\("
    "QPrinter::setOutputFileName|^QPrinter::setOutputFileName\\("
    "image save|^(QImage|QPixmap|QPicture)::save\\(|^QImageWriter::"
    "QTextDocumentWriter|^QTextDocumentWriter::"
    "QProcess|^QProcess::(start|startDetached|startCommand|execute|setStandardOutputFile|setStandardErrorFile)\\("
    "sqlite3_open|^sqlite3_open"
  )
  # Which object file may make which writing call, and why (one list, which
  # the build also reads to compile each of those sources on its own). A
  # rename is no writing call: it replaces the name itself, never what
  # stands there.
  include(${CMAKE_CURRENT_LIST_DIR}/../cmake/own_writers.cmake)
  string(REPLACE "|" ";" libraries "${LIBS}")
  set(bad "")
  set(refused "")
  foreach(lib IN LISTS libraries)
    if(NOT EXISTS "${lib}")
      message(FATAL_ERROR "${lib} is not built: build the program before running this check.")
    endif()
    execute_process(COMMAND ${NM} -A -C -u "${lib}" OUTPUT_VARIABLE listing RESULT_VARIABLE rc ERROR_VARIABLE nmErrors)
    if(NOT rc EQUAL 0)
      message(FATAL_ERROR "${NM} could not read ${lib}: ${nmErrors}")
    endif()
    get_filename_component(libName "${lib}" NAME)
    string(REPLACE ";" "," listing "${listing}")
    string(REPLACE "[" "(" listing "${listing}")
    string(REPLACE "]" ")" listing "${listing}")
    string(REPLACE "\n" ";" lines "${listing}")
    foreach(line IN LISTS lines)
      # "path/lib.a:member.o:                 U symbol"
      if(NOT line MATCHES "^(.*):([^:]+\\.o):[ \t]+U[ \t]+(.*)$")
        continue()
      endif()
      set(member "${CMAKE_MATCH_2}")
      set(object "${libName}:${member}")
      set(symbol "${CMAKE_MATCH_3}")
      foreach(call IN LISTS calls)
        string(FIND "${call}" "|" cut)
        string(SUBSTRING "${call}" 0 ${cut} callName)
        math(EXPR from "${cut} + 1")
        string(SUBSTRING "${call}" ${from} -1 callPattern)
        if(NOT symbol MATCHES "${callPattern}")
          continue()
        endif()
        set(excused FALSE)
        foreach(entry IN LISTS VEXAL_OWN_WRITERS)
          string(REPLACE "|" ";" parts "${entry}")
          list(GET parts 0 allowedLibrary)
          list(GET parts 1 allowedSource)
          list(GET parts 2 allowedCall)
          if(libName STREQUAL "lib${allowedLibrary}.a" AND member STREQUAL "${allowedSource}.o"
             AND callName STREQUAL allowedCall)
            set(excused TRUE)
          endif()
        endforeach()
        if(NOT excused)
          list(APPEND bad "  ${object}: ${callName} (${symbol})")
          list(APPEND refused "${member}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(DEFINED EXPECT_REFUSED)
    string(REPLACE "|" ";" expectRefused "${EXPECT_REFUSED}")
    set(missed "")
    foreach(object IN LISTS expectRefused)
      list(FIND refused "${object}" at)
      if(at EQUAL -1)
        list(APPEND missed "  ${object}")
      endif()
    endforeach()
    if(missed)
      list(JOIN missed "\n" shownMissed)
      message(FATAL_ERROR "The check let these unguarded writers through:\n${shownMissed}")
    endif()
    list(LENGTH expectRefused expected)
    message(STATUS "the check refuses each of the ${expected} planted writers")
    return()
  endif()
  if(bad)
    list(REMOVE_DUPLICATES bad)
    list(JOIN bad "\n" shownBad)
    message(FATAL_ERROR "Object files that open a file for writing other than through src/common/guarded_files:\n"
      "${shownBad}\n"
      "Write through guarded::open / OutFile / replaceWith / appendTo, or list an object that must make its own "
      "writing call in tests/check_guarded_writes.cmake with its reason.")
  endif()
  message(STATUS "every file written goes through the guarded access (object files)")
endif()
