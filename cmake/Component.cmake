# trevalix_component(<name>
#     [LABEL <ctest label>]          default: <name>
#     [DEPS <targets>...]            libraries the component uses (PUBLIC)
#     [TEST_DEPS <targets>...]       extra libraries for its tests
#     [EXCLUDE <regex>]              sources of the folder that are not part of it
#     [QT_TESTS]                     the tests show widgets: their main makes the
#                                    QApplication (testing/QtTestMain)
#     [NO_TESTS])
#
# Makes a static library from the *.cpp files of the calling folder and a
# test executable <name>_tests from tests/*.cpp, registered with CTest under
# the label. Sources are globbed so that adding a file needs no edit here.
function(trevalix_component name)
  cmake_parse_arguments(C "NO_TESTS;QT_TESTS" "LABEL;EXCLUDE" "DEPS;TEST_DEPS" ${ARGN})
  if(NOT C_LABEL)
    set(C_LABEL ${name})
  endif()
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(C_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${C_EXCLUDE}")
  endif()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${C_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${C_DEPS})
  endif()

  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp)
  if(tests AND NOT C_NO_TESTS)
    add_executable(${name}_tests ${tests})
    if(C_QT_TESTS)
      set(test_main qt_test_main)
    else()
      set(test_main GTest::gtest_main)
    endif()
    target_link_libraries(${name}_tests PRIVATE ${name} ${C_TEST_DEPS} GTest::gmock ${test_main})
    trevalix_test_pch(${name}_tests "${C_QT_TESTS}")
    set_target_properties(${name}_tests PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
    gtest_discover_tests(${name}_tests
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${C_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen"
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Test executables share two precompiled headers: GoogleTest alone, and
# GoogleTest with Qt Widgets and QtTest for the tests that show widgets. Each
# is compiled once, in a target of its own, and reused by every test target.
function(trevalix_test_pch target qt)
  if(NOT TREVALIX_PCH)
    return()
  endif()
  if(qt)
    set(pch qt_tests_pch)
  else()
    set(pch tests_pch)
  endif()
  if(NOT TARGET ${pch})
    add_library(${pch} OBJECT ${PROJECT_SOURCE_DIR}/cmake/PchAnchor.cpp)
    target_link_libraries(${pch} PRIVATE GTest::gmock GTest::gtest)
    set(headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map> <memory> <functional> <filesystem>)
    if(qt)
      find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
      target_link_libraries(${pch} PRIVATE Qt6::Widgets Qt6::Test)
      list(APPEND headers <QtWidgets/QtWidgets> <QtTest/QtTest>)
    endif()
    target_precompile_headers(${pch} PRIVATE ${headers})
  endif()
  target_precompile_headers(${target} REUSE_FROM ${pch})
endfunction()
