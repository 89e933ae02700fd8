# Validates a metainfo file with appstreamcli and fails on any error or warning
# it reports, except the tags in ACCEPTED (a list), which are printed, as are
# its infos (AppStream 0.16 reports <developer>, which it does not know yet, as
# an unknown tag: an info).
# Run as: cmake -DAPPSTREAMCLI=... -DFILE=... [-DACCEPTED=a;b] -P check_metainfo.cmake

cmake_minimum_required(VERSION 3.25)

execute_process(COMMAND "${APPSTREAMCLI}" validate --no-net "${FILE}"
                RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
# One issue a line: "W: org.example.Tenro:~: url-homepage-missing".
string(REGEX MATCHALL "(^|\n)[EW]: [^\n]*" issues "${output}")
set(unaccepted)
foreach(issue IN LISTS issues)
    string(STRIP "${issue}" issue)
    string(REGEX REPLACE ".*: ([a-z0-9-]+)( .*)?$" "\\1" tag "${issue}")
    if(tag IN_LIST ACCEPTED)
        message(STATUS "accepted: ${issue}")
    else()
        list(APPEND unaccepted "${issue}")
    endif()
endforeach()
if(unaccepted OR (NOT result EQUAL 0 AND NOT issues))
    message(FATAL_ERROR "${FILE} does not validate (${result}):\n${output}")
endif()
message(STATUS "${FILE} validates:\n${output}")
