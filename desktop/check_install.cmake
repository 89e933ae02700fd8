# Installs the build into a scratch prefix and checks the layout: exactly the
# expected files (paths relative to the prefix), the programs executable.
# Run as: cmake -DBUILD_DIR=... -DPREFIX=... -DEXPECTED=a;b;c -P check_install.cmake

file(REMOVE_RECURSE "${PREFIX}")
execute_process(COMMAND "${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${PREFIX}"
                RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

file(GLOB_RECURSE installed LIST_DIRECTORIES false RELATIVE "${PREFIX}" "${PREFIX}/*")
list(SORT installed)
set(expected ${EXPECTED})
list(SORT expected)

set(missing ${expected})
list(REMOVE_ITEM missing ${installed})
set(extra ${installed})
list(REMOVE_ITEM extra ${expected})
if(missing OR extra)
    list(JOIN missing "\n  " missing)
    list(JOIN extra "\n  " extra)
    message(FATAL_ERROR "install layout differs\nmissing:\n  ${missing}\nnot expected:\n  ${extra}")
endif()

foreach(file IN LISTS expected)
    if(file MATCHES "^bin/")
        execute_process(COMMAND test -x "${PREFIX}/${file}" RESULT_VARIABLE not_executable)
        if(not_executable)
            message(FATAL_ERROR "${file} is not executable")
        endif()
    endif()
endforeach()
# The installed Tenro finds its own days' module from its own folder.
execute_process(COMMAND "${PREFIX}/bin/tenro" --holidays 2025 --format ics
                RESULT_VARIABLE result OUTPUT_VARIABLE ics ERROR_VARIABLE error)
if(NOT result EQUAL 0 OR NOT ics MATCHES "BEGIN:VEVENT")
    message(FATAL_ERROR "installed tenro wrote no iCalendar (${result}): ${error}")
endif()
list(LENGTH expected count)
message(STATUS "install layout: all ${count} files in place")
file(REMOVE_RECURSE "${PREFIX}")
