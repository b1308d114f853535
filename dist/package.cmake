# The Debian package, made by `cpack -G DEB` in the build folder:
# zorvanth_VERSION_ARCH.deb with the install tree above under /usr. Its
# dependencies are computed from the programs by dpkg-shlibdeps.
set(CPACK_PACKAGE_NAME zorvanth)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "The ZORVANTH developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "small arcade shooter with its own synthesizer music")
set(CPACK_PACKAGE_DESCRIPTION
    "A formation of sixty aliens creeps sideways, drops a step at each edge,
spins and drops bombs, while you steer your ship along the bottom and fire
one shot at a time. Drawn with OpenGL, with its own four-channel
synthesizer song.

The package also holds the song tools: zorvanth-songc compiles song text
into a song module, and zorvanth-render plays a module offline into a WAV
file.")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ZORVANTH_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# What the programs need that dpkg-shlibdeps cannot see: SDL opens the GL
# driver (libGL.so.1) itself at run time. And SDL's message boxes on X11 (the
# start question) draw with the X server's core fonts; without them the box
# cannot open and the game cannot start. Fonts serve the X server, which may
# be another machine's, so Debian has them recommended, not depended on.
set(CPACK_DEBIAN_PACKAGE_DEPENDS libgl1)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS xfonts-base)
include(CPack)
