# SPDX-License-Identifier: MIT
# Runs a QtTest executable for a CTest entry made by titration_add_test with MAY_SKIP; run as
# `cmake -DTEST=<executable> -DEXCEPT=<f1,f2,...> -P run_qtest.cmake` or with -DONLY=<function>.
#   EXCEPT: every test function of TEST but these, which have entries of their own.
#   ONLY:   that one function. When it passes and QtTest printed a SKIP line, the last line is
#           "run_qtest: skipped", which the entry's SKIP_REGULAR_EXPRESSION matches. A failure
#           stays a failure even when another of its rows skipped: CTest's skip expression would
#           override the exit code, so it is not matched on QtTest's own SKIP line.
cmake_minimum_required(VERSION 3.25)

if(DEFINED ONLY)
    execute_process(COMMAND ${TEST} ${ONLY} OUTPUT_VARIABLE output ERROR_VARIABLE output
                    RESULT_VARIABLE result)
    message("${output}")
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "run_qtest: ${ONLY} failed (${result})")
    endif()
    if(output MATCHES "\nSKIP   : ")
        message("run_qtest: skipped")
    endif()
    return()
endif()

execute_process(COMMAND ${TEST} -functions OUTPUT_VARIABLE listing RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "run_qtest: ${TEST} -functions failed (${result})")
endif()
string(REPLACE "()" "" listing "${listing}")
string(REGEX MATCHALL "[^\n]+" functions "${listing}")

string(REPLACE "," ";" except "${EXCEPT}")
foreach(function IN LISTS except)
    if(NOT function IN_LIST functions)
        message(FATAL_ERROR "run_qtest: ${TEST} has no test function ${function}")
    endif()
endforeach()
list(REMOVE_ITEM functions ${except})
if(NOT functions)
    message("run_qtest: every test function of ${TEST} has an entry of its own")
    return()
endif()

execute_process(COMMAND ${TEST} ${functions} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "run_qtest: failed (${result})")
endif()
