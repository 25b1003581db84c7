# The C names the library exports are the functions its public headers declare with MH_API,
# written out or through a name-list macro. The linker's version script and the exported-symbol
# test both come from this one list (on Windows the module-definition file in place of the version
# script), so a new export needs no second entry anywhere.
#
# motionhost_declared_exports(<out> COMPILER <cc> WORK_DIR <dir> HEADERS <header>...)
# runs the headers through the C preprocessor with MH_API turned into a marker and collects the
# name before the parameter list of every marked declaration.
function(motionhost_declared_exports out)
  cmake_parse_arguments(arg "" "COMPILER;WORK_DIR" "HEADERS" ${ARGN})
  set(source "")
  set(include_dirs "")
  foreach(header ${arg_HEADERS})
    get_filename_component(dir ${header} DIRECTORY)
    get_filename_component(root ${dir} DIRECTORY)
    list(APPEND include_dirs -I${root})
    string(APPEND source "#include \"${header}\"\n")
  endforeach()
  list(REMOVE_DUPLICATES include_dirs)
  file(MAKE_DIRECTORY ${arg_WORK_DIR})
  file(WRITE ${arg_WORK_DIR}/declared_exports.c "${source}")
  # export.h is skipped (its guard is predefined), so MH_API stays the marker given here.
  execute_process(COMMAND ${arg_COMPILER} -E -P -DMOTIONHOST_EXPORT_H -DMH_API=MOTIONHOST_DECLARED_EXPORT
                    ${include_dirs} ${arg_WORK_DIR}/declared_exports.c
                  OUTPUT_VARIABLE text RESULT_VARIABLE rc ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "preprocessing the public headers failed:\n${err}")
  endif()
  string(REGEX MATCHALL "MOTIONHOST_DECLARED_EXPORT[^;{}()]*[ *]([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\("
         declarations "${text}")
  set(names "")
  foreach(declaration IN LISTS declarations)
    string(REGEX REPLACE ".*[ *]([A-Za-z_][A-Za-z0-9_]*)[ \t\n]*\\($" "\\1" name "${declaration}")
    list(APPEND names ${name})
  endforeach()
  list(REMOVE_DUPLICATES names)
  list(SORT names)
  set(${out} ${names} PARENT_SCOPE)
endfunction()

# Writes a linker version script that keeps exactly `names` global and every other symbol local
# (the C++ runtime's template instances and type information among them).
function(motionhost_write_version_script path)
  set(text "/* Generated from the MH_API declarations of include/motionhost/*.h. */\n{\n  global:\n")
  foreach(name ${ARGN})
    string(APPEND text "    ${name};\n")
  endforeach()
  string(APPEND text "  local:\n    *;\n};\n")
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}" @ONLY)
endfunction()

# Writes the module-definition file of motionhost.dll: its EXPORTS are exactly `names`. The DLL is
# linked with it, and it is installed so that MSVC users make an import library (`lib /def:`).
function(motionhost_write_def_file path)
  set(text "; Generated from the MH_API declarations of include/motionhost/*.h.\nLIBRARY motionhost.dll\nEXPORTS\n")
  foreach(name ${ARGN})
    string(APPEND text "    ${name}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${path} CONTENT "${text}" @ONLY)
endfunction()
