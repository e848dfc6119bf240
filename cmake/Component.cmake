# trevalix_component(<name>
#     [LABEL <ctest label>]          default: <name>
#     [DEPS <targets>...]            libraries the component uses (PUBLIC)
#     [TEST_DEPS <targets>...]       extra libraries for its tests
#     [INCLUDES <components>...]     components whose interface headers it
#                                    includes without linking them (a
#                                    library loaded at run time)
#     [EXCLUDE <regex>]              sources of the folder that are not part of it
#     [QT_TESTS]                     the tests show widgets: their main makes the
#                                    QApplication (testing/QtTestMain)
#     [TEST_LOCK <name>]             its tests share something outside their
#                                    process (a folder beside the program): CTest
#                                    runs no two tests holding the lock at once
#     [ISOLATED_SUITES <suites>...]  test suites whose tests each need a fresh
#                                    process (process-wide state they set up)
#     [START_FIRST]                  its test processes run long (real-time
#                                    sessions, whole windows under the
#                                    sanitizers): CTest starts them before the
#                                    short ones, so none is left running alone
#                                    at the end of a run on few cores
#     [NO_TESTS])
#
include(${CMAKE_CURRENT_LIST_DIR}/Pch.cmake)

# Makes a static library from the *.cpp files of the calling folder and a
# test executable <name>_tests from tests/*.cpp, registered with CTest under
# the label, whole test suites grouped into CTest tests (cmake/TestSuites.cmake).
# scripts/check-layers holds every component's includes to these lists.
# Sources are globbed so that adding a file needs no edit here.
function(trevalix_component name)
  cmake_parse_arguments(C "NO_TESTS;QT_TESTS;START_FIRST" "LABEL;EXCLUDE;TEST_LOCK" "DEPS;TEST_DEPS;INCLUDES;ISOLATED_SUITES" ${ARGN})
  if(NOT C_LABEL)
    set(C_LABEL ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(C_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${C_EXCLUDE}")
  endif()
  if(sources)
    set(plain_sources ${sources})
    trevalix_unity_sources(${name} sources)
    add_library(${name} STATIC ${sources})
    trevalix_library_pch(${name} "${plain_sources}")
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${C_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${C_DEPS})
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests AND NOT C_NO_TESTS)
    trevalix_unity_sources(${name}_tests tests)
    add_executable(${name}_tests ${tests})
    if(C_QT_TESTS)
      set(test_main qt_test_main)
    else()
      set(test_main GTest::gtest_main)
    endif()
    target_link_libraries(${name}_tests PRIVATE ${name} ${C_TEST_DEPS} GTest::gmock ${test_main})
    # Test code runs once per run and briefly: compiling it without
    # optimisation takes a fifth less time; the code under test keeps the
    # build's optimisation.
    target_compile_options(${name}_tests PRIVATE -O0)
    trevalix_test_pch(${name}_tests "${C_TEST_DEPS}")
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    set(cost 0)
    if(C_START_FIRST)
      set(cost 1000)
    endif()
    trevalix_suite_tests(${name}_tests LABEL ${C_LABEL} LOCK "${C_TEST_LOCK}" COST ${cost}
      ISOLATED ${C_ISOLATED_SUITES})
  endif()
endfunction()

# trevalix_unity_sources(<target> <sources variable>)
#
# With TREVALIX_UNITY, replaces the sources in the variable by generated
# sources that each include up to TREVALIX_UNITY_BATCH of them: the headers
# they share are then compiled once per batch instead of once per file. The
# generated sources name the files relative to the tree (found through its
# include folder), so they read the same in every clone and ccache serves
# them from another clone's cache without preprocessing them. Each source's
# header of the same name stays in the target for AUTOMOC.
function(trevalix_unity_sources target variable)
  set(sources ${${variable}})
  list(LENGTH sources count)
  if(NOT TREVALIX_UNITY OR count LESS 2)
    return()
  endif()
  set(batches)
  set(headers)
  set(content "")
  set(in_batch 0)
  set(index 0)
  foreach(source IN LISTS sources)
    get_filename_component(folder ${source} DIRECTORY)
    get_filename_component(stem ${source} NAME_WE)
    if(EXISTS ${folder}/${stem}.h)
      list(APPEND headers ${folder}/${stem}.h)
    endif()
    file(RELATIVE_PATH relative ${PROJECT_SOURCE_DIR} ${source})
    string(APPEND content "#include \"${relative}\"\n")
    math(EXPR in_batch "${in_batch} + 1")
    math(EXPR count "${count} - 1")
    if(count EQUAL 0 AND CMAKE_AUTOMOC)
      # The meta-object code joins the last batch instead of being compiled
      # as a source of its own, which would parse the Qt headers once more.
      set(mocs ${CMAKE_CURRENT_BINARY_DIR}/${target}_autogen/mocs_compilation.cpp)
      set_source_files_properties(${mocs} PROPERTIES HEADER_FILE_ONLY ON)
      string(APPEND content "#include \"../${target}_autogen/mocs_compilation.cpp\"\n")
    endif()
    if(in_batch EQUAL TREVALIX_UNITY_BATCH OR count EQUAL 0)
      set(batch ${CMAKE_CURRENT_BINARY_DIR}/${target}_unity/unity_${index}.cpp)
      file(GENERATE OUTPUT ${batch} CONTENT "${content}")
      list(APPEND batches ${batch})
      set(content "")
      set(in_batch 0)
      math(EXPR index "${index} + 1")
    endif()
  endforeach()
  set(${variable} ${batches} ${headers} PARENT_SCOPE)
endfunction()

# Registers the test suites of a GoogleTest executable with CTest when CTest
# runs (as gtest_discover_tests does in its PRE_TEST mode), listing the
# executable again only after it, this file or the script changed.
# Consecutive suites share a process up to TREVALIX_TESTS_PER_PROCESS test
# cases.
function(trevalix_suite_tests target)
  cmake_parse_arguments(A "" "LABEL;LOCK;COST" "ISOLATED" ${ARGN})
  set(prefix ${target})
  string(REGEX REPLACE "_tests$" "" prefix ${target})
  set(exe "$<TARGET_FILE:${target}>")
  set(suites_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(include_file "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  file(GENERATE OUTPUT ${include_file} CONTENT
"if(EXISTS \"${exe}\")
  set(script \"${PROJECT_SOURCE_DIR}/cmake/TestSuites.cmake\")
  if(NOT EXISTS \"${suites_file}\" OR \"${exe}\" IS_NEWER_THAN \"${suites_file}\"
     OR \"\${script}\" IS_NEWER_THAN \"${suites_file}\"
     OR \"\${CMAKE_CURRENT_LIST_FILE}\" IS_NEWER_THAN \"${suites_file}\")
    include(\"\${script}\")
    trevalix_write_suite_tests(EXECUTABLE \"${exe}\" NAME [=[${prefix}]=] OUTPUT \"${suites_file}\"
      WORKING_DIRECTORY \"${CMAKE_CURRENT_BINARY_DIR}\" LABEL [=[${A_LABEL}]=] LOCK [=[${A_LOCK}]=] COST ${A_COST}
      MAX_TESTS ${TREVALIX_TESTS_PER_PROCESS}
      ISOLATED ${A_ISOLATED})
  endif()
  include(\"${suites_file}\")
else()
  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)
endif()
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# trevalix_build_paths(<target> <name> <path> [<name> <path>]...)
#
# Gives a program the paths of build outputs or test files it loads or starts
# (generator expressions allowed) as `BuildPaths::<name>`, declared in the
# generated "BuildPaths.h". The build's own folders then appear in one small
# generated source instead of on every compile line of the program, so the
# compiler cache serves its other sources to any clone of the tree.
function(trevalix_build_paths target)
  set(dir ${CMAKE_CURRENT_BINARY_DIR}/${target}_paths)
  set(header "// Generated by CMake: where this build keeps what ${target} loads or starts.\n#pragma once\n\nnamespace BuildPaths {\n")
  set(source "#include \"BuildPaths.h\"\n\nnamespace BuildPaths {\n")
  set(pairs ${ARGN})
  while(pairs)
    list(POP_FRONT pairs name path)
    string(APPEND header "extern const char ${name}[];\n")
    string(APPEND source "const char ${name}[] = \"${path}\";\n")
  endwhile()
  string(APPEND header "} // namespace BuildPaths\n")
  string(APPEND source "} // namespace BuildPaths\n")
  file(GENERATE OUTPUT ${dir}/BuildPaths.h CONTENT "${header}")
  file(GENERATE OUTPUT ${dir}/BuildPaths.cpp CONTENT "${source}")
  target_sources(${target} PRIVATE ${dir}/BuildPaths.cpp)
  target_include_directories(${target} PRIVATE ${dir})
endfunction()
