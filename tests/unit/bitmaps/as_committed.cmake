# Runs the bitmap generator into OUT and checks that spot.bmp and font.bmp
# are the committed ones, byte for byte.
#   cmake -DGENERATOR=... -DASSETS=... -DOUT=... -P as_committed.cmake
file(REMOVE_RECURSE ${OUT})
file(MAKE_DIRECTORY ${OUT})
execute_process(COMMAND ${GENERATOR} ${OUT} RESULT_VARIABLE result ERROR_VARIABLE error)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed (${result}): ${error}")
endif()
foreach(name spot.bmp font.bmp)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUT}/${name} ${ASSETS}/${name} RESULT_VARIABLE differ)
  if(differ)
    message(FATAL_ERROR "${OUT}/${name} differs from ${ASSETS}/${name}")
  endif()
endforeach()
