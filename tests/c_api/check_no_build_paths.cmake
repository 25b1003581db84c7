# Fails when the shared library carries a path of the build machine: the source tree or the
# build folder, in recorded file names or in its debug information.
# cmake -DLIBRARY=<libmotionhost.so> -DSOURCE_DIR=<tree> -DBINARY_DIR=<build folder> -P check_no_build_paths.cmake
cmake_minimum_required(VERSION 3.25)
foreach(dir IN ITEMS "${SOURCE_DIR}" "${BINARY_DIR}")
  string(REGEX REPLACE "([][+.*?()^$|\\])" "\\\\\\1" pattern "${dir}")
  file(STRINGS ${LIBRARY} hits REGEX "${pattern}" LIMIT_COUNT 5)
  if(hits)
    list(JOIN hits "\n  " shown)
    message(FATAL_ERROR "${LIBRARY} names ${dir}:\n  ${shown}")
  endif()
endforeach()
message(STATUS "no path of the build machine in ${LIBRARY}")
