# The documentation every install carries (README, copyright, changelog) and
# the Debian package that `make deb` builds with CPack: the install below
# PREFIX /usr, the programs stripped, the dependencies found from the
# binaries by dpkg-shlibdeps.
set(BVL_PACKAGE_MAINTAINER "Brandoval utilities maintainers <maintainers@brandoval.example>"
    CACHE STRING "The Debian package's Maintainer field")

# The changelog of the package, its top entry the suite's version; gzipped
# (-n: without a name or time, so that builds agree).
configure_file(${PROJECT_SOURCE_DIR}/packaging/changelog.in ${CMAKE_BINARY_DIR}/doc/changelog
               @ONLY)
execute_process(COMMAND gzip -9 -n -c ${CMAKE_BINARY_DIR}/doc/changelog
                OUTPUT_FILE ${CMAKE_BINARY_DIR}/doc/changelog.gz RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "gzip could not compress the changelog")
endif()
install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/packaging/copyright
              ${CMAKE_BINARY_DIR}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${BVL_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${BVL_PACKAGE_MAINTAINER})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "DOS-era suite for the technical analysis of securities")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Five full-screen programs of a DOS-era suite for the technical analysis of\n"
    "stock-market securities, on an 80 x 25 text screen in a Linux terminal:\n"
    "BVLTITLE (the title), BVLHOME (the main menu and the defaults editor),\n"
    "BVLQT (the Market Link conversion), BVLXPT (the DIF export) and BVLXFER\n"
    "(the datablock copy). The companion command bvl shows the history of\n"
    "changes, undoes the last one, writes a database as CSV and adds quotes\n"
    "from CSV files without a screen, checks a database and draws charts.")
string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# bvl chart's PNG and pixels draw their labels in DejaVu Sans, which no
# library names: the one dependency not found from the binaries.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
include(CPack)
