# zorvanth_embed(TARGET SYMBOL FILE) adds to TARGET a generated source that holds
# the bytes of FILE as a writable array `unsigned char SYMBOL[]` with its size in
# `const unsigned long SYMBOL_size`. The array is writable on purpose: the song
# module is converted in place when it is loaded. TARGET may be defined in
# another folder: the rule that makes the source hangs on a target of the
# calling folder (embed_SYMBOL), which TARGET waits for.
function(zorvanth_embed target symbol file)
  set(out ${CMAKE_BINARY_DIR}/generated/embedded_${symbol}.cpp)
  add_custom_command(
    OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${file} -DOUTPUT=${out} -DSYMBOL=${symbol}
            -P ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    DEPENDS ${file} ${CMAKE_SOURCE_DIR}/cmake/embed_file.cmake
    COMMENT "Embedding ${symbol}"
    VERBATIM)
  add_custom_target(embed_${symbol} DEPENDS ${out})
  target_sources(${target} PRIVATE ${out})
  add_dependencies(${target} embed_${symbol})
endfunction()
