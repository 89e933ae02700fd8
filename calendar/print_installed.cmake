# An installed copy of Tenro prints a page to a file: the build installed into
# a scratch prefix (MODE install), or its Debian package made and unpacked
# there (MODE deb), or a program already installed (MODE program, PROGRAM set).
# The program runs on the offscreen platform with its own settings folders;
# DRIVER (printdriver.cpp), preloaded, answers the print dialog.
# Run as: cmake -DMODE=... -DBUILD_DIR=... -DWORK=... -DDRIVER=... [-DPDFINFO=...]
#         [-DPROGRAM=...] -P print_installed.cmake

cmake_minimum_required(VERSION 3.25)

file(REMOVE_RECURSE "${WORK}")
file(MAKE_DIRECTORY "${WORK}")

function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(NOT result EQUAL 0)
        list(JOIN ARGN " " command)
        message(FATAL_ERROR "${command} failed (${result}):\n${output}")
    endif()
endfunction()

if(MODE STREQUAL "install")
    run("${CMAKE_COMMAND}" --install "${BUILD_DIR}" --prefix "${WORK}/prefix")
    set(PROGRAM "${WORK}/prefix/bin/tenro")
elseif(MODE STREQUAL "deb")
    run(cpack --config "${BUILD_DIR}/CPackConfig.cmake" -G DEB -B "${WORK}/package")
    file(GLOB deb "${WORK}/package/*.deb")
    run(dpkg-deb -x "${deb}" "${WORK}/root")
    set(PROGRAM "${WORK}/root/usr/bin/tenro")
elseif(NOT MODE STREQUAL "program")
    message(FATAL_ERROR "MODE is install, deb or program, not '${MODE}'")
endif()

set(page "${WORK}/page.pdf")
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{HOME} "${WORK}/home")
set(ENV{XDG_CONFIG_HOME} "${WORK}/home/.config")
set(ENV{XDG_DATA_HOME} "${WORK}/home/.local/share")
set(ENV{XDG_CACHE_HOME} "${WORK}/home/.cache")
set(ENV{XDG_RUNTIME_DIR} "${WORK}/runtime")
file(MAKE_DIRECTORY "${WORK}/runtime")
file(CHMOD "${WORK}/runtime" DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{TENRO_PRINT_TO} "${page}")
set(ENV{LD_PRELOAD} "${DRIVER}")
# Under AddressSanitizer the preloaded driver comes before its runtime.
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:verify_asan_link_order=0")
run("${PROGRAM}")
unset(ENV{LD_PRELOAD})

if(PDFINFO)
    execute_process(COMMAND "${PDFINFO}" "${page}" OUTPUT_VARIABLE info RESULT_VARIABLE result)
    if(NOT result EQUAL 0 OR NOT info MATCHES "\nPages: +1\n")
        message(FATAL_ERROR "${page} is not a one-page PDF:\n${info}")
    endif()
else()
    file(READ "${page}" head LIMIT 5)
    if(NOT head STREQUAL "%PDF-")
        message(FATAL_ERROR "${page} is not a PDF")
    endif()
endif()
message(STATUS "${PROGRAM} printed one page to ${page}")
file(REMOVE_RECURSE "${WORK}")
