# The CTest rows of one GoogleTest program, made when ctest starts from the
# program's own list of its tests (--gtest_list_tests), and made again
# whenever the program is newer than the rows.
#
# A row runs a group of tests of one suite in one process: starting a
# sanitized test program costs far more than most of its tests, and a run of
# thousands of processes paid that again for each test. A suite of more than
# PER_ROW tests is cut into rows of GoogleTest's own shards (GTEST_TOTAL_SHARDS
# and GTEST_SHARD_INDEX over the suite's filter, every test in exactly one),
# so the rows stay short enough to share the processors evenly.
# The row is named after its program and suite ("test_timing TimingLoop",
# "test_timing RoundKilled 3/22": two programs may hold suites of one name);
# a failure's output names the test that failed ("[  FAILED  ] TimingLoop.X").
# A test named in ALONE (a suite "Suite.*" or a test "Suite.Test") has a
# row and a process of its own, named after it: one that needs a process of
# its own, or one so long that beside others in a row it would hold the
# whole run up at its end. A test that
# EXCLUDE (a negative GoogleTest filter, "-*Pattern*") names gets no row here.
#
# A row's COST (what ctest starts first on a build with no times of its
# own yet) is its count of tests times WEIGHT: the window tests, each of
# which builds a whole program, weigh more than the core's.
#
#   vexal_test_rows(EXECUTABLE <file> ROWS_FILE <file> WORKING_DIRECTORY <dir>
#                   PER_ROW <n> TEST_TIMEOUT <seconds> WEIGHT <n> [EXCLUDE <-filter>]
#                   [ENVIRONMENT <var=value>...] [ALONE <pattern>...])
function(vexal_test_rows)
  cmake_parse_arguments(A "" "EXECUTABLE;ROWS_FILE;WORKING_DIRECTORY;PER_ROW;TEST_TIMEOUT;WEIGHT;EXCLUDE"
    "ENVIRONMENT;ALONE" ${ARGN})
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests "--gtest_filter=*${A_EXCLUDE}"
    WORKING_DIRECTORY "${A_WORKING_DIRECTORY}" TIMEOUT 120
    OUTPUT_VARIABLE listed ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    string(REPLACE "\n" "\n    " listed "${listed}${errors}")
    message(FATAL_ERROR "Listing the tests of ${A_EXECUTABLE} failed (${result}):\n    ${listed}")
  endif()

  # The suites in the program's order, each with its runnable tests.
  string(REPLACE ";" "\\;" listed "${listed}")
  string(REPLACE "\n" ";" lines "${listed}")
  set(suites "")
  set(suite "")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ].*)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(suite MATCHES "(^|/)DISABLED_")
        set(suite "")
      else()
        list(APPEND suites "${suite}")
        set(tests_${suite} "")
      endif()
    elseif(suite AND line MATCHES "^  ([^ ]+)$")
      set(test "${CMAKE_MATCH_1}")
      if(NOT test MATCHES "^DISABLED_")
        list(APPEND tests_${suite} "${test}")
      endif()
    endif()
  endforeach()

  get_filename_component(program "${A_EXECUTABLE}" NAME)
  # A test alone is started with the longest rows.
  math(EXPR alone_cost "${A_PER_ROW} * ${A_WEIGHT}")
  set(rows "")
  foreach(suite IN LISTS suites)
    set(grouped "")
    foreach(test IN LISTS tests_${suite})
      set(own FALSE)
      foreach(pattern IN LISTS A_ALONE)
        if(pattern STREQUAL "${suite}.*" OR pattern STREQUAL "${suite}.${test}")
          set(own TRUE)
        endif()
      endforeach()
      if(own)
        string(APPEND rows "add_test([==[${program} ${suite}.${test}]==] [==[${A_EXECUTABLE}]==] "
          "[==[--gtest_filter=${suite}.${test}]==])\n"
          "set_tests_properties([==[${program} ${suite}.${test}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==] "
          "TIMEOUT ${A_TEST_TIMEOUT} COST ${alone_cost} ENVIRONMENT [==[${A_ENVIRONMENT}]==])\n")
      else()
        list(APPEND grouped "${test}")
      endif()
    endforeach()
    list(LENGTH grouped count)
    if(count EQUAL 0)
      continue()
    endif()
    # With a test taken out to run alone, the rest run by their names.
    list(LENGTH tests_${suite} all)
    if(count EQUAL all)
      set(filter "${suite}.*${A_EXCLUDE}")
    else()
      list(TRANSFORM grouped PREPEND "${suite}.")
      list(JOIN grouped ":" filter)
    endif()
    math(EXPR shards "(${count} + ${A_PER_ROW} - 1) / ${A_PER_ROW}")
    math(EXPR last "${shards} - 1")
    foreach(shard RANGE ${last})
      set(name "${program} ${suite}")
      set(environment "${A_ENVIRONMENT}")
      if(shards GREATER 1)
        math(EXPR number "${shard} + 1")
        string(APPEND name " ${number}/${shards}")
        list(APPEND environment "GTEST_TOTAL_SHARDS=${shards}" "GTEST_SHARD_INDEX=${shard}")
      endif()
      math(EXPR in_row "(${count} - ${shard} + ${shards} - 1) / ${shards}")
      math(EXPR timeout "${in_row} * ${A_TEST_TIMEOUT}")
      math(EXPR cost "${in_row} * ${A_WEIGHT}")
      string(APPEND rows "add_test([==[${name}]==] [==[${A_EXECUTABLE}]==] [==[--gtest_filter=${filter}]==])\n"
        "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${A_WORKING_DIRECTORY}]==] "
        "TIMEOUT ${timeout} COST ${cost} ENVIRONMENT [==[${environment}]==])\n")
    endforeach()
  endforeach()
  file(WRITE "${A_ROWS_FILE}" "${rows}")
endfunction()
