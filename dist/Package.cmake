# The Debian package: `cpack` in the release build folder (scripts/package) makes
# verno7_<version>_<arch>.deb from the install rules of dist/CMakeLists.txt. The libraries it
# needs (Qt 6, FreeType, libjpeg, zlib, the C++ runtime) are found by dpkg-shlibdeps from the
# programs and the window module, so the list cannot fall behind the link lines. Included from
# the top-level CMakeLists.txt, as CPack must be.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME verno7)
set(CPACK_PACKAGE_VENDOR "Verno-7 developers")
set(CPACK_PACKAGE_CONTACT "Verno-7 developers <verno7@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "railway traffic-control simulation")
set(CPACK_PACKAGE_DESCRIPTION
    "You are the dispatcher of one controlled area: a line with stations, passing loops, a junction
and halts, drawn as a track diagram. Trains come in by the working timetable; you set train and
shunting routes by clicking signals and tracks, accept trains offered by the neighbours, handle
closures and give commands to trains. Wrong or late actions cost points. Everything the player
sees is in Czech.
.
The package holds the game verno7 with its bundled area, and areatool, the tool of an area's
author.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
