# One static library per folder: every .cpp below DIR is compiled into it,
# so adding a file never means editing a build script.
function(kovi_library name)
  cmake_parse_arguments(K "" "DIR;PCH" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${K_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${K_DIR}/*.c)
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  if(K_PCH)
    target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/${K_PCH})
  endif()
endfunction()

# One test program per folder of tests/, each case its own CTest entry so
# `ctest -j` spreads them over the cores.
function(kovi_tests name)
  cmake_parse_arguments(K "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${K_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kovi_test_support ${K_DEPS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support/pch.hpp)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT 120
                       ENVIRONMENT "KOVI_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
endfunction()

# A fuzz target in tools/<name>/: its entry function (<name>.cpp, declared in
# tools/fuzz_support/FuzzEntries.hpp) is always built into <name>_entry, which
# the test suite links to replay tools/<name>/corpus and tools/<name>/crashes
# with the ordinary compiler. With KOVI_FUZZ a libFuzzer program <name> calls it.
function(kovi_fuzz_target name)
  cmake_parse_arguments(K "" "ENTRY" "DEPS" ${ARGN})
  add_library(${name}_entry STATIC ${CMAKE_CURRENT_SOURCE_DIR}/${name}.cpp)
  target_include_directories(${name}_entry PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name}_entry PUBLIC ${K_DEPS})
  set_property(GLOBAL APPEND PROPERTY KOVI_FUZZ_ENTRIES ${name}_entry)
  if(KOVI_FUZZ)
    add_executable(${name} ${CMAKE_SOURCE_DIR}/tools/fuzz_support/LibFuzzerMain.cpp)
    target_compile_definitions(${name} PRIVATE KOVI_FUZZ_ENTRY=${K_ENTRY})
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE ${name}_entry)
    set_property(GLOBAL APPEND PROPERTY KOVI_FUZZ_PROGRAMS ${name})
  endif()
endfunction()
