# Run by CTest (not at configure time): turns the test cases a GoogleTest
# executable lists into CTest tests. Most of a short test's time is its
# process starting (the Qt platform, and far more under the sanitizers: their
# start and the leak check at exit), so each CTest test runs whole test suites
# in one process, as many consecutive suites as keep it within MAX_TESTS test
# cases; the groups still spread a large executable over several cores. A
# suite larger than that runs alone. Suites named in ISOLATED hold
# process-wide state that each of their tests must find fresh: each of their
# tests gets a process of its own.
#
# trevalix_write_suite_tests(EXECUTABLE <path> NAME <prefix> OUTPUT <file>
#     WORKING_DIRECTORY <dir> LABEL <label> MAX_TESTS <n> [LOCK <resource>]
#     [COST <n>] [ISOLATED <suite>...])
#
# A COST above 0 makes CTest start the tests before those without one (a
# fresh build has no timings of earlier runs to order them by).
#
# Tests are named <prefix>:<suite>, <prefix>:<first suite>..<last suite>, or
# <prefix>:<suite>.<test> when isolated.
cmake_policy(VERSION 3.25)

function(trevalix_write_suite_tests)
  cmake_parse_arguments(A "" "EXECUTABLE;NAME;OUTPUT;WORKING_DIRECTORY;LABEL;MAX_TESTS;LOCK;COST" "ISOLATED" ${ARGN})
  set(ENV{QT_QPA_PLATFORM} offscreen)
  execute_process(COMMAND "${A_EXECUTABLE}" --gtest_list_tests
    WORKING_DIRECTORY "${A_WORKING_DIRECTORY}"
    TIMEOUT 60
    OUTPUT_VARIABLE listing
    ERROR_VARIABLE errors
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "${A_EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
  endif()

  # "Suite." or "Prefix/Suite/0.  # TypeParam = int"; its tests follow,
  # indented, each perhaps with "  # GetParam() = ..." after its name.
  set(suites)
  set(isolated_tests)
  set(suite "")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    string(REGEX REPLACE " *#.*" "" line "${line}")
    if(line MATCHES "^([^ ]+)\\.$")
      set(suite "${CMAKE_MATCH_1}")
      if(NOT suite MATCHES "^DISABLED_" AND NOT suite IN_LIST A_ISOLATED)
        list(APPEND suites "${suite}")
        set(count_${suite} 0)
      endif()
    elseif(line MATCHES "^  ([^ ]+)$" AND NOT suite STREQUAL "")
      set(test "${CMAKE_MATCH_1}")
      if(test MATCHES "^DISABLED_")
        continue()
      elseif(suite IN_LIST A_ISOLATED)
        list(APPEND isolated_tests "${suite}.${test}")
      elseif(DEFINED count_${suite})
        math(EXPR count_${suite} "${count_${suite}} + 1")
      endif()
    endif()
  endforeach()

  set(properties "LABELS [=[${A_LABEL}]=] ENVIRONMENT QT_QPA_PLATFORM=offscreen WORKING_DIRECTORY [=[${A_WORKING_DIRECTORY}]=]")
  if(A_LOCK)
    string(APPEND properties " RESOURCE_LOCK [=[${A_LOCK}]=]")
  endif()
  if(A_COST GREATER 0)
    string(APPEND properties " COST ${A_COST}")
  endif()
  set(script "")
  macro(add_group name filter)
    string(APPEND script "add_test([=[${A_NAME}:${name}]=] \"${A_EXECUTABLE}\" [=[--gtest_filter=${filter}]=])\n"
                         "set_tests_properties([=[${A_NAME}:${name}]=] PROPERTIES ${properties})\n")
  endmacro()

  macro(flush_group)
    if(group)
      list(GET group 0 first)
      list(GET group -1 last)
      list(TRANSFORM group APPEND ".*")
      string(REPLACE ";" ":" filter "${group}")
      if(first STREQUAL last)
        add_group("${first}" "${filter}")
      else()
        add_group("${first}..${last}" "${filter}")
      endif()
    endif()
    set(group)
    set(group_tests 0)
  endmacro()

  set(group)
  set(group_tests 0)
  foreach(suite IN LISTS suites)
    math(EXPR after "${group_tests} + ${count_${suite}}")
    if(after GREATER A_MAX_TESTS)
      flush_group()
      set(after ${count_${suite}})
    endif()
    list(APPEND group "${suite}")
    set(group_tests ${after})
  endforeach()
  flush_group()
  foreach(test IN LISTS isolated_tests)
    add_group("${test}" "${test}")
  endforeach()
  file(WRITE "${A_OUTPUT}" "${script}")
endfunction()
