# The Debian package of the build: the four programs, their manual pages and
# the template of a fresh machine, under /usr. Made by `cpack -G DEB` in the
# build directory; dpkg-shlibdeps works out what the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vorn)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "VORN developers")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "VORN developers <vorn@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "full-screen programming environment for a DOS C compiler package")
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "VORN lists the sources of one directory and builds, makes, runs and edits\n"
  "them, jumps from a compile error to the failing line and looks library\n"
  "functions up, in Japanese screens, on an emulated DOS machine of its own.\n"
  "DIROZO, its text viewer, the command processor vcom and the launcher\n"
  "vornrun come with it; `vornrun --init DIR` makes a machine.")
set(CPACK_DEBIAN_PACKAGE_SECTION devel)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The machine's compiler stand-in builds with the host C compiler.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "gcc")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
include(CPack)
