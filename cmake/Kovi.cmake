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
