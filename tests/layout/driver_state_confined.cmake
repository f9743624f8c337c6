# Fails when a C++ source outside sheetmodel's front end names the driver's run state.
#
# Allowed: engine/run/ (the front end), the programs' *_main.cpp and tests/engine/run/ (the front
# end's own tests). Build folders (build*/ at the top, and BINARY_DIR) are skipped.
#   cmake -DSOURCE_DIR=<repository> [-DBINARY_DIR=<build>] -P driver_state_confined.cmake
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()
set(word "SheetRun")

file(GLOB_RECURSE files RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.cpp" "${SOURCE_DIR}/*.hpp")
if(BINARY_DIR)
  file(RELATIVE_PATH binary_prefix "${SOURCE_DIR}" "${BINARY_DIR}")
endif()

set(offending "")
foreach(f IN LISTS files)
  if(f MATCHES "^(build[^/]*|\\.[^/]+)/" OR f MATCHES "^engine/run/" OR f MATCHES "^tests/engine/run/"
     OR f MATCHES "_main\\.cpp$")
    continue()
  endif()
  if(binary_prefix AND NOT binary_prefix MATCHES "^\\.\\." AND f MATCHES "^${binary_prefix}/")
    continue()
  endif()
  file(STRINGS "${SOURCE_DIR}/${f}" hits REGEX "(^|[^A-Za-z0-9_])${word}([^A-Za-z0-9_]|$)")
  if(hits)
    list(APPEND offending "${f}")
  endif()
endforeach()

if(offending)
  list(JOIN offending "\n  " listing)
  message(FATAL_ERROR "${word} is named outside sheetmodel's front end in:\n  ${listing}")
endif()
message(STATUS "${word} is named only in sheetmodel's front end")
