# Warnings shared by every target of the project.
function(sermota_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  # GCC 12 for MinGW-w64 warns, at -O3, of overlapping copies and null
  # pointers inside its own inlined std::string and std::vector insertions
  # (false positives fixed in GCC 13); the Linux builds keep both warnings.
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict -Wno-null-dereference)
  endif()
  if(SERMOTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
