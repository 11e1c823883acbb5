# Fails with the folder's name when the shared device recordings are missing.
#   cmake -DDIR=<shared fixtures folder> -P check_shared_fixtures.cmake
set(wanted timers/alge-timy-run.txt)
foreach(f IN LISTS wanted)
  if(NOT EXISTS "${DIR}/${f}")
    message(FATAL_ERROR "shared fixture missing: ${DIR}/${f} (put shared/ beside the clone, "
      "or configure with -DVEXAL_SHARED_FIXTURE_DIR=<folder>)")
  endif()
endforeach()
message(STATUS "shared fixtures found in ${DIR}")
