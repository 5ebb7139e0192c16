# The Debian package: `cpack -G DEB` in the build folder (or `cmake --build build --target
# package`) makes kalvo_<version>_amd64.deb from the install rules of every module. Its
# dependencies are found by dpkg-shlibdeps from the programs' libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvo)
set(CPACK_PACKAGE_VENDOR HARLAN)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "processor stress test and benchmark")
set(CPACK_PACKAGE_HOMEPAGE_URL https://kalvo.example.org/)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "HARLAN <kalvo@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The package's long description; CPack indents it and marks the empty line.
set(CPACK_PACKAGE_DESCRIPTION
    "Kalvo checks that a processor computes correctly under full load, and rates
its speed. One worker thread per selected logical processor computes complex
fast Fourier transforms of 65536 points in 80-bit extended precision over and
over on the same input and compares every result bit for bit with the first
one: any difference is a computation error of the hardware.

The package holds the desktop program kalvo, the command-line program
kalvo-cli and the score server kalvo-scored.")

include(CPack)
