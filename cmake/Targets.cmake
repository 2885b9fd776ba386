# Nearly all of a compile is parsing the standard, GoogleTest and Qt headers, so the libraries and
# test programs compile their sources a batch at a time: one parse of the shared headers serves the
# whole batch. A batch stays small enough that the file behind an error is quick to find, and every
# file-local name must differ from those of the files beside it.
option(MARVANE_UNITY_BUILD "Compile the libraries and test programs in batches of sources" ON)
set(MARVANE_UNITY_BATCH_SIZE 8 CACHE STRING "Sources per batch in the unity build")

# marvane_unity(TARGET): compiles TARGET's sources in batches when unity builds are on.
function(marvane_unity target)
  set_target_properties(${target} PROPERTIES UNITY_BUILD ${MARVANE_UNITY_BUILD}
                        UNITY_BUILD_BATCH_SIZE ${MARVANE_UNITY_BATCH_SIZE})
endfunction()

# marvane_library(NAME SOURCES... [LIBS ...])
# One static library per source folder; its headers are included by their path from the repository root.
function(marvane_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_LIBS} PRIVATE marvane_warnings)
  marvane_unity(${name})
endfunction()

# marvane_test(NAME SOURCES... [LIBS ...] [GUI])
# A GoogleTest executable; GUI suites run on the offscreen platform so they need no display.
function(marvane_test name)
  cmake_parse_arguments(ARG "GUI" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  marvane_unity(${name})
  if(ARG_GUI)
    set(test_main marvane_qt_gtest_main)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
  else()
    set(test_main marvane_gtest_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gmock ${test_main} marvane_warnings)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE MARVANE_TEST_DATA="${PROJECT_SOURCE_DIR}/tests/data")
  # Keep test programs out of the program folder, which Tessmark lists and starts programs from.
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(props ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${props})
endfunction()

# marvane_fuzzer(NAME SOURCE [LIBS ...])
# A libFuzzer target; its seed corpus lives in fuzz/corpus/NAME.
function(marvane_fuzzer name source)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  add_executable(${name} ${source})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} marvane_warnings)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz)
endfunction()

# marvane_folder_library(NAME [LIBS ...])
# The library of the current source folder: every .cpp directly in it except a program's main.cpp.
# A folder with no sources yet gives an interface target, so dependants can already name it.
function(marvane_folder_library name)
  cmake_parse_arguments(ARG "" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(FILTER sources EXCLUDE REGEX "/main\\.cpp$")
  if(sources)
    marvane_library(${name} SOURCES ${sources} LIBS ${ARG_LIBS})
    # Only window code declares Qt objects; running moc over the rest would cost every build.
    if(CMAKE_CURRENT_SOURCE_DIR MATCHES "/ui(/[^/]+)?$|/qt$")
      set_target_properties(${name} PROPERTIES AUTOMOC ON)
    endif()
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_LIBS})
  endif()
endfunction()

# marvane_folder_tests(NAME [LIBS ...] [GUI])
# One test executable for the current tests folder, from every .cpp directly in it. Folders named
# ui or qt, and the feature folders of a ui folder, hold window tests: their programs start with a
# QApplication on the offscreen platform.
function(marvane_folder_tests name)
  cmake_parse_arguments(ARG "GUI" "" "LIBS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(gui "")
  if(ARG_GUI OR CMAKE_CURRENT_SOURCE_DIR MATCHES "/ui(/[^/]+)?$|/qt$")
    set(gui GUI)
  endif()
  if(sources)
    marvane_test(${name} SOURCES ${sources} LIBS ${ARG_LIBS} ${gui})
  endif()
endfunction()
