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
#     [NO_TESTS])
#
# Makes a static library from the *.cpp files of the calling folder and a
# test executable <name>_tests from tests/*.cpp, registered with CTest under
# the label. scripts/check-layers holds every component's includes to these
# lists. Sources are globbed so that adding a file needs no edit here.
function(trevalix_component name)
  cmake_parse_arguments(C "NO_TESTS;QT_TESTS" "LABEL;EXCLUDE;TEST_LOCK" "DEPS;TEST_DEPS;INCLUDES" ${ARGN})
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
    set(test_lock)
    if(C_TEST_LOCK)
      set(test_lock RESOURCE_LOCK ${C_TEST_LOCK})
    endif()
    gtest_discover_tests(${name}_tests
      DISCOVERY_MODE PRE_TEST
      PROPERTIES LABELS ${C_LABEL} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${test_lock}
      DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# Precompiled headers for a test executable: GoogleTest, and Qt Widgets for
# the tests that show widgets. Off by default (TREVALIX_PCH): a precompiled
# header holds the build folder's absolute paths, so ccache cannot share the
# sources compiled with it between clones, and CI builds from a warm cache.
function(trevalix_test_pch target qt)
  if(NOT TREVALIX_PCH)
    return()
  endif()
  set(headers <gtest/gtest.h> <gmock/gmock.h> <string> <vector> <map> <memory> <functional>)
  if(qt)
    list(APPEND headers <QtWidgets/QtWidgets>)
  endif()
  target_precompile_headers(${target} PRIVATE ${headers})
endfunction()
