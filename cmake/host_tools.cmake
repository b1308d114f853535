# Cross-compiling: the programs that the build itself runs (the drum
# generator and the song compiler, which make the embedded song) must run on
# the build machine, so they are built natively from the same sources in
# build/<preset>/host, next to the native offline renderer that the Windows
# renderer's output is compared with. Only those three targets are built there.
include(ExternalProject)

set(host_dir ${CMAKE_BINARY_DIR}/host)
set(ZORVANTH_SONGC_COMMAND ${host_dir}/tools/songc/zorvanth-songc)
set(ZORVANTH_DRUMS_COMMAND ${host_dir}/tools/drums/zorvanth-drums)
set(ZORVANTH_HOST_RENDER ${host_dir}/tools/render/zorvanth-render)

ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_GENERATOR Ninja
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZORVANTH_TESTS=OFF -DZORVANTH_BENCH=OFF
  BUILD_COMMAND ${CMAKE_COMMAND} --build ${host_dir} --target zorvanth-songc zorvanth-drums zorvanth-render
  BUILD_ALWAYS ON
  BUILD_BYPRODUCTS ${ZORVANTH_SONGC_COMMAND} ${ZORVANTH_DRUMS_COMMAND} ${ZORVANTH_HOST_RENDER}
  INSTALL_COMMAND ""
  USES_TERMINAL_BUILD ON)
