# zorvanth_compile_song(NAME SOURCE [DEPENDS files...]) compiles the song text
# SOURCE with zorvanth-songc (the build machine's own when cross-compiling)
# into ${CMAKE_BINARY_DIR}/songs/NAME.kx at build time and adds the target
# song_NAME that builds it. DEPENDS lists the raw sample files the text reads,
# so that editing one rebuilds the module. The path of the module is also left
# in the variable NAME_SONG_MODULE.
function(zorvanth_compile_song name source)
  cmake_parse_arguments(PARSE_ARGV 2 song "" "" "DEPENDS")
  get_filename_component(source ${source} ABSOLUTE)
  set(out ${CMAKE_BINARY_DIR}/songs/${name}.kx)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/songs
    COMMAND ${ZORVANTH_SONGC_COMMAND} ${source} -o ${out}
    DEPENDS ${ZORVANTH_SONGC_COMMAND} ${source} ${song_DEPENDS}
    COMMENT "Compiling song ${name}"
    VERBATIM)
  add_custom_target(song_${name} DEPENDS ${out})
  set(${name}_SONG_MODULE ${out} PARENT_SCOPE)
endfunction()
