# Makes the Debian package of the build in WORK and runs lintian on it: any
# error or warning fails. Also checks that the changelog's newest entry is the
# project's version.
# Run as: cmake -DBUILD_DIR=... -DWORK=... -DLINTIAN=... -DPARSECHANGELOG=...
#               -DCHANGELOG=... -DVERSION=... -P check_package.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${PARSECHANGELOG}" -l "${CHANGELOG}" -S Version
                OUTPUT_VARIABLE logged OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
if(NOT result EQUAL 0 OR NOT logged STREQUAL VERSION)
    message(FATAL_ERROR "the changelog's newest entry is '${logged}', the project's version ${VERSION}")
endif()

file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cpack failed (${result}):\n${output}")
endif()
file(GLOB deb "${WORK}/*.deb")
execute_process(COMMAND "${LINTIAN}" --fail-on error,warning --tag-display-limit 0 "${deb}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "lintian on ${deb} (${result}):\n${output}")
endif()
message(STATUS "lintian: ${deb} is clean\n${output}")
file(REMOVE_RECURSE "${WORK}")
