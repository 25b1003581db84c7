# Libraries that only some tests and benchmarks need. A missing one leaves those targets out
# with a note, so the library, the simulators and every other test still configure and build.
include_guard(GLOBAL)

# Sets <var> to TRUE and provides PkgConfig::LIBMODBUS when libmodbus is installed; otherwise
# says which target goes without it.
function(motionhost_find_libmodbus var what)
  if(NOT TARGET PkgConfig::LIBMODBUS)
    find_package(PkgConfig QUIET)
    if(PKG_CONFIG_FOUND)
      pkg_check_modules(LIBMODBUS QUIET IMPORTED_TARGET GLOBAL libmodbus)
    endif()
  endif()
  if(TARGET PkgConfig::LIBMODBUS)
    set(${var} TRUE PARENT_SCOPE)
  else()
    message(WARNING "libmodbus not found (pkg-config libmodbus): ${what} is not built. "
                    "scripts/install-deps.sh installs it (Debian package libmodbus-dev).")
    set(${var} FALSE PARENT_SCOPE)
  endif()
endfunction()

# Warns when a program that tests start at run time is missing; those tests then fail saying so.
function(motionhost_expect_programs what)
  foreach(program ${ARGN})
    find_program(MOTIONHOST_PROGRAM_${program} ${program})
    if(NOT MOTIONHOST_PROGRAM_${program})
      message(WARNING "${program} not found: ${what} need it at run time. "
                      "scripts/install-deps.sh installs it (Debian package ${program}).")
    endif()
  endforeach()
endfunction()
