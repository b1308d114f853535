# The Windows package: `cmake --build --preset windows --target package` makes
# build/windows/zorvanth-VERSION-win64.zip with the game, the tools and a short
# text on how to play. The programs are stripped of their debug information.
install(TARGETS zorvanth zorvanth-songc zorvanth-render zorvanth-drums zorvanth-bitmaps RUNTIME DESTINATION .)
install(FILES ${CMAKE_SOURCE_DIR}/docs/how-to-play.txt DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME zorvanth)
set(CPACK_PACKAGE_FILE_NAME zorvanth-${ZORVANTH_VERSION}-win64)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
set(CPACK_STRIP_FILES ON)
include(CPack)
