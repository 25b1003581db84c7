# Sources bound to one operating system live in folders named after it: a "linux" folder is
# compiled on Linux only, a "windows" folder on Windows only, anywhere in the tree.
function(motionhost_os_sources var)
  if(WIN32)
    list(FILTER ${var} EXCLUDE REGEX "/linux/")
  else()
    list(FILTER ${var} EXCLUDE REGEX "/windows/")
  endif()
  set(${var} ${${var}} PARENT_SCOPE)
endfunction()
