# What `cmake --install` puts under the prefix: the core and language libraries (static, or shared
# with BUILD_SHARED_LIBS) with the CMake package Kiv (components Core, Languages, Sqlite and, when
# the Qt backend is built, Qt), the public headers under include/kiv/, the `kiv` program (and the
# desktop editor `kivedit` with its desktop file, when Qt was found), the bundled language scripts,
# a pkg-config file, and the Debian package CPack builds from the same.
include(CMakePackageConfigHelpers)
include(${PROJECT_SOURCE_DIR}/cmake/KivPublicHeaders.cmake)

set(KIV_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/Kiv)

install(TARGETS ${KIV_CORE_PACKAGE_TARGET} ${KIV_LANGUAGES_PACKAGE_TARGET}
  EXPORT KivTargets
  ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
  LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
  RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime
  INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR} ${CMAKE_INSTALL_INCLUDEDIR}/kiv)
foreach(header IN LISTS KIV_PUBLIC_HEADERS)
  get_filename_component(folder ${header} DIRECTORY)
  install(FILES ${PROJECT_SOURCE_DIR}/src/${header}
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv/${folder} COMPONENT Development)
endforeach()
install(FILES ${KIV_GENERATED_DIR}/kiv_version.hpp
  DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv COMPONENT Development)
install(EXPORT KivTargets NAMESPACE Kiv:: DESTINATION ${KIV_CMAKE_DIR} COMPONENT Development)

# The Qt backend, when it was built: Kiv::Qt in an export of its own, which KivConfig.cmake loads
# (after finding Qt) only for a request of the Qt component; its headers under include/kiv/qt/.
if(TARGET kivqt)
  install(TARGETS kivqt
    EXPORT KivQtTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  file(GLOB _kiv_qt_headers ${PROJECT_SOURCE_DIR}/qt/*.hpp)
  install(FILES ${_kiv_qt_headers} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv/qt COMPONENT Development)
  install(EXPORT KivQtTargets NAMESPACE Kiv:: FILE KivQtTargets.cmake DESTINATION ${KIV_CMAKE_DIR}
    COMPONENT Development)
endif()

# The SQLite data set of the data-aware editor: Kiv::Sqlite in an export of its own, which
# KivConfig.cmake loads (after finding SQLite) only for a request of the Sqlite component; its
# header under include/kiv/sqlite/.
if(TARGET ${KIV_SQLITE_PACKAGE_TARGET})
  install(TARGETS ${KIV_SQLITE_PACKAGE_TARGET}
    EXPORT KivSqliteTargets
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Development
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT Runtime NAMELINK_COMPONENT Development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  install(FILES ${PROJECT_SOURCE_DIR}/sqlite/sqlite_data_set.hpp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/kiv/sqlite COMPONENT Development)
  install(EXPORT KivSqliteTargets NAMESPACE Kiv:: FILE KivSqliteTargets.cmake DESTINATION ${KIV_CMAKE_DIR}
    COMPONENT Development)
endif()

configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/KivConfig.cmake.in
  ${PROJECT_BINARY_DIR}/KivConfig.cmake INSTALL_DESTINATION ${KIV_CMAKE_DIR})
# Before 1.0 a minor version may change the API: a request for 0.2 takes 0.2.x only.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/KivConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMinorVersion)
install(FILES ${PROJECT_BINARY_DIR}/KivConfig.cmake ${PROJECT_BINARY_DIR}/KivConfigVersion.cmake
  DESTINATION ${KIV_CMAKE_DIR} COMPONENT Development)

# pkg-config: the core and the bundled languages in one, for builds without CMake. The prefix is
# found from the file's own place, so the package works wherever it is installed.
file(RELATIVE_PATH KIV_PC_PREFIX_FROM_PCFILEDIR "/${CMAKE_INSTALL_LIBDIR}/pkgconfig" "/")
string(REGEX REPLACE "/$" "" KIV_PC_PREFIX_FROM_PCFILEDIR "${KIV_PC_PREFIX_FROM_PCFILEDIR}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/kiv.pc.in ${PROJECT_BINARY_DIR}/kiv.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/kiv.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT Development)

if(TARGET kiv)
  install(TARGETS kiv RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
endif()
if(TARGET kivedit)
  install(TARGETS kivedit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT Runtime)
  # The desktop editor in the desktop's menus.
  install(FILES ${PROJECT_SOURCE_DIR}/apps/kivedit/kivedit.desktop
    DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT Runtime)
endif()
install(DIRECTORY ${PROJECT_SOURCE_DIR}/languages/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kiv/languages COMPONENT Runtime
  FILES_MATCHING PATTERN "*.kvs" PATTERN "*.kvi")
install(DIRECTORY ${PROJECT_SOURCE_DIR}/themes/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/kiv/themes COMPONENT Runtime FILES_MATCHING PATTERN "*.kvt")
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/docs/EMBEDDING.md
  ${PROJECT_SOURCE_DIR}/docs/SCRIPT_LANGUAGE.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT Runtime)

# The Debian package: everything above in one package.
set(CPACK_PACKAGE_NAME kiv)
set(CPACK_PACKAGE_VENDOR "Kiv developers")
set(CPACK_PACKAGE_CONTACT "Kiv developers <kiv@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGE_DESCRIPTION
  "An editor control that colours its text as it is typed from plain-text language scripts, with\n"
  "undo, key maps, templates, search, bookmarks, export and printing; its C++ libraries, headers\n"
  "and CMake package for programs that embed it, the bundled language scripts and the kiv command\n"
  "line.")
string(REPLACE ";" "" CPACK_PACKAGE_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Programs that link Kiv::Sqlite need SQLite's development files, those that link Kiv::Qt Qt's.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "libsqlite3-dev")
if(TARGET kivqt)
  set(CPACK_DEBIAN_PACKAGE_SUGGESTS "${CPACK_DEBIAN_PACKAGE_SUGGESTS}, qt6-base-dev")
endif()
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_FILE_NAME_PREFIX kiv)
set(CPACK_OUTPUT_FILE_PREFIX ${PROJECT_BINARY_DIR}/packages)
include(CPack)
