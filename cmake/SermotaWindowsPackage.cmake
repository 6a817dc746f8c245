# The archive a teacher unpacks on Windows: a folder "sermota" with the two
# executables, the data files of the build (code page 437 with
# CR LF, as the program reads them) and the instructions in CR LF.
#   cmake -DBUILD_DIR=… -DSOURCE_DIR=… -DDATA_FILES=a|b|… -DARCHIVE=… -P SermotaWindowsPackage.cmake
set(stage ${BUILD_DIR}/package/sermota)
file(REMOVE_RECURSE ${BUILD_DIR}/package)
file(MAKE_DIRECTORY ${stage})

file(COPY ${BUILD_DIR}/sermota.exe ${BUILD_DIR}/sermota-prep.exe DESTINATION ${stage})
string(REPLACE "|" ";" data "${DATA_FILES}")
list(LENGTH data count)
if(count EQUAL 0)
  message(FATAL_ERROR "no data file given")
endif()
file(COPY ${data} DESTINATION ${stage})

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
