# Read by ctest (through a test program's include file, see tessaria_discover_tests in
# tests/CMakeLists.txt): one ctest entry per test suite of a GoogleTest program, running the suite's
# tests in one process. A process per test cost more than most tests themselves: the sanitizer
# build's programs need about half a second each to start. The suites are listed once per build of
# the program and kept in list_file.

# Besides, one entry "<prefix>/WHOLE" (label "whole") runs the program's every suite in one process,
# as a developer runs it: a test that leaves state another suite trips over fails there. The
# suites' entries carry the label "suite". A build configured with -DTESSARIA_TEST_SUITES=OFF has the
# whole entries only and never lists the suites: each listing starts the program once, one after
# another while ctest reads its tests, and a sanitizer build's program takes about a second of
# processor time to start and end; CI's sanitizer build runs the programs whole only (tools/test).

# tessaria_entry_cost(entry costs out): the seconds costs gives for entry, else 0.
function(tessaria_entry_cost entry costs out)
    set(cost 0)
    foreach(pair IN LISTS costs)
        if(pair MATCHES "^(.*)=([0-9]+)$" AND CMAKE_MATCH_1 STREQUAL entry)
            set(cost ${CMAKE_MATCH_2})
        endif()
    endforeach()
    set(${out} ${cost} PARENT_SCOPE)
endfunction()

# tessaria_whole_test(program prefix qpa costs out): the commands that add the entry "<prefix>/WHOLE".
function(tessaria_whole_test program prefix qpa costs out)
    tessaria_entry_cost("${prefix}/WHOLE" "${costs}" cost)
    string(CONCAT content
           "add_test(\"${prefix}/WHOLE\" \"${program}\")\n"
           "set_tests_properties(\"${prefix}/WHOLE\" PROPERTIES LABELS whole COST ${cost} "
           "ENVIRONMENT \"QT_QPA_PLATFORM=${qpa}\" ENVIRONMENT_MODIFICATION \"TZ=set:Europe/Warsaw\")\n")
    set(${out} "${content}" PARENT_SCOPE)
endfunction()

# tessaria_add_suite_tests(program list_file prefix qpa costs suites): the entries "<prefix>/<Suite>"
# (unless suites is OFF) and "<prefix>/WHOLE" with the headless Qt platform qpa and Warsaw time; an
# entry named in costs ("<entry>=<seconds>", see tests/CMakeLists.txt) gets that cost.
function(tessaria_add_suite_tests program list_file prefix qpa costs suites)
    if(NOT EXISTS "${program}")
        add_test("${prefix}/NOT_BUILT" "${program}")
        return()
    endif()
    if(NOT suites)
        tessaria_whole_test("${program}" "${prefix}" "${qpa}" "${costs}" whole)
        file(WRITE "${list_file}.whole" "${whole}")
        include("${list_file}.whole")
        return()
    endif()
    if(NOT EXISTS "${list_file}" OR "${program}" IS_NEWER_THAN "${list_file}"
       OR "${CMAKE_CURRENT_FUNCTION_LIST_FILE}" IS_NEWER_THAN "${list_file}"
       OR "${CMAKE_CURRENT_LIST_FILE}" IS_NEWER_THAN "${list_file}")
        execute_process(COMMAND "${program}" --gtest_list_tests OUTPUT_VARIABLE listing ERROR_VARIABLE errors
                        RESULT_VARIABLE rc TIMEOUT 60)
        if(NOT rc EQUAL 0)
            # The listing fails again when the entry runs, and its output says why.
            file(REMOVE "${list_file}")
            add_test("${prefix}/LISTING_FAILED" "${program}" --gtest_list_tests)
            return()
        endif()
        # A suite's line is the only unindented one: "Suite." or "Prefix/Suite.  # TypeParam = ...".
        string(REGEX MATCHALL "(^|\n)[^ \n][^ \n]*\\." suite_lines "${listing}")
        set(content "")
        foreach(line IN LISTS suite_lines)
            string(STRIP "${line}" line)
            string(REGEX REPLACE "\\.$" "" suite "${line}")
            tessaria_entry_cost("${prefix}/${suite}" "${costs}" cost)
            string(APPEND content
                   "add_test(\"${prefix}/${suite}\" \"${program}\" \"--gtest_filter=${suite}.*\")\n"
                   "set_tests_properties(\"${prefix}/${suite}\" PROPERTIES LABELS suite COST ${cost} "
                   "ENVIRONMENT \"QT_QPA_PLATFORM=${qpa}\" "
                   "ENVIRONMENT_MODIFICATION \"TZ=set:Europe/Warsaw\")\n")
        endforeach()
        tessaria_whole_test("${program}" "${prefix}" "${qpa}" "${costs}" whole)
        string(APPEND content "${whole}")
        file(WRITE "${list_file}" "${content}")
    endif()
    include("${list_file}")
endfunction()
