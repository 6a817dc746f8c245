# The archive a teacher unpacks on Windows: a folder "sermota" with the two
# executables, every data file of the build directory (code page 437 with
# CR LF, as the program reads them) and the instructions in CR LF.
#   cmake -DBUILD_DIR=… -DSOURCE_DIR=… -DARCHIVE=… -P SermotaWindowsPackage.cmake
set(stage ${BUILD_DIR}/package/sermota)
file(REMOVE_RECURSE ${BUILD_DIR}/package)
file(MAKE_DIRECTORY ${stage})

file(COPY ${BUILD_DIR}/sermota.exe ${BUILD_DIR}/sermota-prep.exe DESTINATION ${stage})
# The data files are the upper-case names with an upper-case extension.
file(GLOB candidates RELATIVE ${BUILD_DIR} ${BUILD_DIR}/*.*)
set(count 0)
foreach(name ${candidates})
  if(name MATCHES "^[A-Z0-9_-]+\\.[A-Z0-9]+$" AND NOT IS_DIRECTORY ${BUILD_DIR}/${name})
    file(COPY ${BUILD_DIR}/${name} DESTINATION ${stage})
    math(EXPR count "${count} + 1")
  endif()
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no data file in ${BUILD_DIR}")
endif()

file(READ ${SOURCE_DIR}/data/windows/LISEZMOI.txt text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${stage}/LISEZMOI.txt "${text}")

file(REMOVE ${ARCHIVE})
execute_process(COMMAND ${CMAKE_COMMAND} -E tar cf ${ARCHIVE} --format=zip sermota
                WORKING_DIRECTORY ${BUILD_DIR}/package RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "the archive ${ARCHIVE} could not be written")
endif()
message(STATUS "${ARCHIVE}: sermota.exe, sermota-prep.exe and ${count} data files")
