# 64-bit Windows with Debian's mingw-w64 cross compilers (the posix-threads variant: its
# libstdc++ has std::thread and std::mutex). Programs run under Wine where the build runs them
# (tests, the export list probe).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${triple}-g++-posix)
set(CMAKE_RC_COMPILER ${triple}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${triple})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config reports the target's libraries only (none of the build machine's Linux ones).
set(ENV{PKG_CONFIG_LIBDIR} ${CMAKE_FIND_ROOT_PATH}/lib/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")
# The runtime libraries (libgcc, libstdc++, winpthread) go into every program and DLL: they import
# system DLLs only. -static picks the static archives; the system libraries are import libraries
# whichever way they are linked.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")
find_program(MOTIONHOST_WINE NAMES wine64 wine)
if(MOTIONHOST_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${MOTIONHOST_WINE})
endif()
