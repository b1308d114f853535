# Renders a song module with the Windows zorvanth-render.exe (under Wine) and
# with the build machine's zorvanth-render, and checks that the two WAV files
# are the same bytes: the replayer computes in integers and one double per
# voice, the same on both systems.
#   cmake -DEMULATOR=... -DWINDOWS_RENDER=... -DHOST_RENDER=... -DSONG=... -DOUT=... -P same_render.cmake
get_filename_component(name ${SONG} NAME_WE)
set(windows_wav ${OUT}/${name}-windows.wav)
set(host_wav ${OUT}/${name}-host.wav)
file(MAKE_DIRECTORY ${OUT})
file(REMOVE ${windows_wav} ${host_wav})
execute_process(COMMAND ${EMULATOR} ${WINDOWS_RENDER} ${SONG} -o ${windows_wav} RESULT_VARIABLE windows_result)
execute_process(COMMAND ${HOST_RENDER} ${SONG} -o ${host_wav} RESULT_VARIABLE host_result)
if(NOT windows_result EQUAL 0 OR NOT host_result EQUAL 0)
  message(FATAL_ERROR "render failed: Windows ${windows_result}, build machine ${host_result}")
endif()
file(SIZE ${host_wav} size)
if(size LESS 1000)
  message(FATAL_ERROR "${host_wav} holds only ${size} bytes")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${windows_wav} ${host_wav} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${windows_wav} and ${host_wav} differ")
endif()
file(SHA256 ${host_wav} hash)
message(STATUS "${name}: ${size} bytes, sha256 ${hash}, the same on both systems")
