# Fails when a library object built in a folder outside the source tree carries a path of the
# build machine: the tree is configured in a fresh folder under the system's temporary folder, one
# library source is compiled there with debug information (the compile folder it records is then
# that folder itself) and the object is checked like the library.
# cmake -DSOURCE_DIR=<tree> -DCXX_COMPILER=<c++> -DC_COMPILER=<cc> -DGENERATOR=<generator>
#   -DSOURCE=<source under src/, e.g. platform/path_join.cpp> -P check_out_of_tree_build_paths.cmake
cmake_minimum_required(VERSION 3.25)
set(tmp "$ENV{TMPDIR}")
if(NOT tmp)
  set(tmp /tmp)
endif()
string(RANDOM LENGTH 10 tag)
set(build "${tmp}/motionhost-out-of-tree-${tag}")
cmake_path(IS_PREFIX SOURCE_DIR "${build}" NORMALIZE inside)
if(inside)
  message(FATAL_ERROR "${build} lies inside the source tree ${SOURCE_DIR}: set TMPDIR to a folder outside it")
endif()

function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT status EQUAL 0)
    file(REMOVE_RECURSE "${build}")
    message(FATAL_ERROR "${ARGN} failed:\n${out}")
  endif()
endfunction()

# The compiler is run without a launcher a developer may set in the environment: a compiler cache
# with a base folder hands the compiler relative paths, which the library's prefix maps do not
# name, and it is the library's own flags that are checked here.
run(${CMAKE_COMMAND} -E env --unset=CMAKE_CXX_COMPILER_LAUNCHER --unset=CMAKE_C_COMPILER_LAUNCHER
  ${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${build}" -G "${GENERATOR}" -DCMAKE_BUILD_TYPE=Debug
  "-DCMAKE_CXX_FLAGS_DEBUG=-g" "-DCMAKE_C_FLAGS_DEBUG=-g" "-DCMAKE_CXX_COMPILER=${CXX_COMPILER}"
  "-DCMAKE_C_COMPILER=${C_COMPILER}" -DMOTIONHOST_TESTS=OFF -DMOTIONHOST_BENCH=OFF -DMOTIONHOST_EXAMPLES=OFF)
set(object "src/CMakeFiles/motionhost_obj.dir/${SOURCE}.o")
run(${CMAKE_COMMAND} --build "${build}" --target "${object}")
execute_process(COMMAND ${CMAKE_COMMAND} -DLIBRARY=${build}/${object} -DSOURCE_DIR=${SOURCE_DIR}
  -DBINARY_DIR=${build} -P ${CMAKE_CURRENT_LIST_DIR}/check_no_build_paths.cmake
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE out)
file(REMOVE_RECURSE "${build}")
if(NOT status EQUAL 0)
  message(FATAL_ERROR "built outside the tree:\n${out}")
endif()
message(STATUS "no path of the build machine in ${SOURCE} built in a folder outside the tree")
