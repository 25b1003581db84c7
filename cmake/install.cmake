# `cmake --install`: the shared library (with its SONAME links), the public headers, a
# pkg-config file and a CMake package whose target is motionhost::motionhost. On Windows the
# library is bin/motionhost.dll with lib/libmotionhost.dll.a and lib/motionhost.def (MSVC users
# make their import library from it: `lib /def:motionhost.def /machine:x64`).
include(CMakePackageConfigHelpers)

set(MOTIONHOST_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/motionhost)

install(TARGETS motionhost EXPORT motionhostTargets
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
if(WIN32)
  install(FILES ${MOTIONHOST_DEF_FILE} DESTINATION ${CMAKE_INSTALL_LIBDIR})
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/motionhost DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
  FILES_MATCHING PATTERN "*.h")
install(EXPORT motionhostTargets NAMESPACE motionhost:: DESTINATION ${MOTIONHOST_CMAKE_DIR})

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/motionhostConfig.cmake.in
  ${PROJECT_BINARY_DIR}/motionhostConfig.cmake INSTALL_DESTINATION ${MOTIONHOST_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/motionhostConfigVersion.cmake
  COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/motionhostConfig.cmake ${PROJECT_BINARY_DIR}/motionhostConfigVersion.cmake
  DESTINATION ${MOTIONHOST_CMAKE_DIR})

configure_file(${PROJECT_SOURCE_DIR}/cmake/install_pkgconfig.cmake.in ${PROJECT_BINARY_DIR}/install_pkgconfig.cmake
  @ONLY)
install(SCRIPT ${PROJECT_BINARY_DIR}/install_pkgconfig.cmake)
