# Installs the built library into a fresh prefix and builds a C consumer against the installed
# tree twice, through pkg-config and through find_package(motionhost), then runs both builds.
# cmake -DBUILD_DIR= -DWORK_DIR= -DCONSUMER_DIR= -DC_COMPILER= -DGENERATOR= -DPKG_CONFIG=
#       -DLIBDIR= -DSONAME= -DEXTRA_FLAGS=
# For the Windows DLL (-DEMULATOR=<wine> in place of GENERATOR, PKG_CONFIG and SONAME): the
# installed files, then a consumer linked through the import library and run beside the DLL.
cmake_minimum_required(VERSION 3.25)
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    string(JOIN " " command ${ARGN})
    message(FATAL_ERROR "failed (${rc}): ${command}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

if(EMULATOR)
  set(libdir ${prefix}/${LIBDIR})
  foreach(path ${prefix}/bin/motionhost.dll ${libdir}/libmotionhost.dll.a ${libdir}/motionhost.def
          ${prefix}/include/motionhost/kar.h ${prefix}/include/motionhost/export.h
          ${libdir}/cmake/motionhost/motionhostConfig.cmake)
    if(NOT EXISTS ${path})
      message(FATAL_ERROR "not installed: ${path}")
    endif()
  endforeach()
  run(${C_COMPILER} -std=c11 -Wall -Werror -static-libgcc ${CONSUMER_DIR}/consumer.c -I${prefix}/include
      -L${libdir} -lmotionhost -o ${prefix}/bin/consumer.exe)
  run(${EMULATOR} ${prefix}/bin/consumer.exe)
  message(STATUS "consumer linked through the import library: ${run_output}")
  return()
endif()

# The library under its real name, its SONAME link and the development link; the headers; the
# pkg-config file; the CMake package.
set(libdir ${prefix}/${LIBDIR})
foreach(path ${libdir}/${SONAME} ${libdir}/libmotionhost.so ${prefix}/include/motionhost/kar.h
        ${prefix}/include/motionhost/export.h ${libdir}/pkgconfig/motionhost.pc
        ${libdir}/cmake/motionhost/motionhostConfig.cmake)
  if(NOT EXISTS ${path})
    message(FATAL_ERROR "not installed: ${path}")
  endif()
endforeach()
file(GLOB real_files ${libdir}/libmotionhost.so.*.*.*)
if(NOT real_files)
  message(FATAL_ERROR "no versioned library file under ${libdir}")
endif()

separate_arguments(extra UNIX_COMMAND "${EXTRA_FLAGS}")
set(ENV{LD_LIBRARY_PATH} ${libdir})

# pkg-config
set(ENV{PKG_CONFIG_PATH} ${libdir}/pkgconfig)
run(${PKG_CONFIG} --cflags --libs motionhost)
string(STRIP "${run_output}" flags)
separate_arguments(flags UNIX_COMMAND "${flags}")
run(${C_COMPILER} -std=c11 -Wall -Werror ${extra} ${CONSUMER_DIR}/consumer.c ${flags} -lm -o ${WORK_DIR}/consumer_pc)
run(${WORK_DIR}/consumer_pc)
message(STATUS "pkg-config consumer: ${run_output}")

# find_package
run(${CMAKE_COMMAND} -S ${CONSUMER_DIR} -B ${WORK_DIR}/consumer_build -G ${GENERATOR}
    -DCMAKE_C_COMPILER=${C_COMPILER} "-DCMAKE_C_FLAGS=${EXTRA_FLAGS}" -DCMAKE_PREFIX_PATH=${prefix})
run(${CMAKE_COMMAND} --build ${WORK_DIR}/consumer_build)
run(${WORK_DIR}/consumer_build/consumer)
message(STATUS "find_package consumer: ${run_output}")
