# Warnings shared by every target of the project.
function(sermota_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow
    -Wconversion -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast
    -Wcast-align -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough)
  # GCC 12's libstdc++ for MinGW-w64 warns of overlapping copies inside its
  # own inlined std::string::insert (a false positive fixed in GCC 13).
  if(MINGW AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  if(SERMOTA_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
