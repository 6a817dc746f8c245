# Warnings shared by every target of the project.
function(sermota_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  if(SERMOTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
