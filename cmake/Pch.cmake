# Precompiled headers (TREVALIX_PCH, make PCH=ON). Three headers hold the Qt
# Widgets, GoogleTest and GoogleMock headers ready, each compiled once by a
# small target of its own (trevalix_pch_owners) with the flags of the targets
# that reuse it: one for the libraries that use Qt, one for the test programs
# that use Qt Test and one for the other test programs. The compiler falls
# back to reading the headers (and says so, -Winvalid-pch) where flags
# differ. ccache serves the compiled headers, and the sources compiled with
# them, to every clone.
#
# Off in CI: on its virtual machines a source compiled with a header of
# 120-235 MB spends in page faults about what it saves in parsing (measured
# side by side on four cores each: the same user time, a third more system
# time).

set(TREVALIX_PCH_STD_HEADERS
  <algorithm> <chrono> <functional> <map> <memory> <optional> <set> <string>
  <vector>)
set(TREVALIX_PCH_QT_HEADERS
  <QApplication> <QWidget> <QDialog> <QFrame> <QLabel> <QPushButton>
  <QToolButton> <QRadioButton> <QCheckBox> <QLineEdit> <QPlainTextEdit>
  <QComboBox> <QDateEdit> <QGroupBox> <QStackedWidget> <QTreeWidget>
  <QTreeView> <QHeaderView> <QMenu> <QAction> <QTimer> <QPointer> <QLocale>
  <QVBoxLayout> <QHBoxLayout> <QGridLayout>)
set(TREVALIX_PCH_TEST_HEADERS
  <gtest/gtest.h> <gmock/gmock.h> <filesystem> <fstream> <sstream> <thread>)
set(TREVALIX_PCH_QT_TEST_HEADERS <QTest> <QSignalSpy>)

# Defines the owners of the headers; called before the components, which can
# reuse only targets that already exist.
function(trevalix_pch_owners)
  if(NOT TREVALIX_PCH)
    return()
  endif()
  set(source ${CMAKE_BINARY_DIR}/pch/Empty.cpp)
  file(WRITE ${source} "")
  add_library(trevalix_pch_qt STATIC ${source})
  target_link_libraries(trevalix_pch_qt PRIVATE Qt6::Widgets)
  target_precompile_headers(trevalix_pch_qt PRIVATE
    ${TREVALIX_PCH_STD_HEADERS} ${TREVALIX_PCH_QT_HEADERS})

  add_executable(trevalix_pch_tests ${source})
  target_link_libraries(trevalix_pch_tests PRIVATE GTest::gmock GTest::gtest_main)
  target_precompile_headers(trevalix_pch_tests PRIVATE
    ${TREVALIX_PCH_STD_HEADERS} ${TREVALIX_PCH_TEST_HEADERS})

  add_executable(trevalix_pch_qt_tests ${source})
  target_link_libraries(trevalix_pch_qt_tests PRIVATE Qt6::Widgets Qt6::Test GTest::gmock GTest::gtest_main)
  target_precompile_headers(trevalix_pch_qt_tests PRIVATE
    ${TREVALIX_PCH_STD_HEADERS} ${TREVALIX_PCH_TEST_HEADERS}
    ${TREVALIX_PCH_QT_HEADERS} ${TREVALIX_PCH_QT_TEST_HEADERS})

  foreach(owner trevalix_pch_tests trevalix_pch_qt_tests)
    # Test programs compile without optimisation (trevalix_component).
    target_compile_options(${owner} PRIVATE -O0)
    set_target_properties(${owner} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/pch)
  endforeach()
endfunction()

# A component library reuses the Qt header when one of its sources includes
# a Qt header.
function(trevalix_library_pch target sources)
  if(NOT TREVALIX_PCH)
    return()
  endif()
  foreach(source IN LISTS sources)
    file(STRINGS ${source} qt_includes REGEX "^#include <Q[A-Za-z]+>" LIMIT_COUNT 1)
    if(qt_includes)
      target_precompile_headers(${target} REUSE_FROM trevalix_pch_qt)
      return()
    endif()
  endforeach()
endfunction()

# A test program reuses the Qt Test header when it uses Qt Test, otherwise
# the plain one, which mentions no Qt macro and so suits any test program.
function(trevalix_test_pch target test_deps)
  if(NOT TREVALIX_PCH)
    return()
  endif()
  if(Qt6::Test IN_LIST test_deps)
    target_precompile_headers(${target} REUSE_FROM trevalix_pch_qt_tests)
  else()
    target_precompile_headers(${target} REUSE_FROM trevalix_pch_tests)
  endif()
endfunction()
