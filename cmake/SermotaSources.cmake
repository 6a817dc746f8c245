# sermota_existing(OUT file...): the files of the list that exist yet, so that
# a folder shared by several engineers builds while its parts are written.
function(sermota_existing out)
  set(found)
  foreach(f ${ARGN})
    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${f})
      list(APPEND found ${f})
    endif()
  endforeach()
  if(NOT found)
    # A folder none of whose files exist yet still gives a library.
    set(empty ${CMAKE_CURRENT_BINARY_DIR}/empty.cpp)
    file(WRITE ${empty} "")
    set(found ${empty})
  endif()
  set(${out} ${found} PARENT_SCOPE)
endfunction()
