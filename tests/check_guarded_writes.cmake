# Fails when a source under SRC opens a file for writing any other way than
# through the guarded access (src/common/guarded_files): a stream, fopen with
# a writing mode, open() with a writing flag, a QFile in a writing mode, a
# QSaveFile, a copy made by the library. Such a writer would follow a link,
# write into a file's other names or wait on a FIFO planted at its name.
#
# The few adapters that must open a file themselves are listed below, each
# with what it may do and why.

# file (relative to SRC) | what the line may hold (a regular expression) | why
set(allowed
  "exchange/gms_table.cpp|sqlite3_open_v2|SQLite opens its database and journal itself. The table is opened with SQLITE_OPEN_NOFOLLOW and links at its journal names are removed first"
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
message(STATUS "every file written goes through the guarded access")
