option(KOVI_UNITY_BUILD "Compile each target's sources in batches of KOVI_UNITY_BATCH_SIZE" ON)
# Each batch parses the shared headers and instantiates the shared templates
# once for all its sources, so fewer, larger batches cost less CPU in all; a
# change to one source recompiles its whole batch, which 16 keeps short.
set(KOVI_UNITY_BATCH_SIZE 16 CACHE STRING "Sources per unity batch")

# Writes one batch file of a target and adds it to the target's sources.
# `definitions` (a list, generator expressions allowed) are the compile
# definitions every source in it carries.
function(kovi_unity_write target name content definitions)
  set(batch ${CMAKE_CURRENT_BINARY_DIR}/unity/${target}_${name}.cpp)
  file(CONFIGURE OUTPUT ${batch} CONTENT "${content}")
  if(definitions)
    set_source_files_properties(${batch} PROPERTIES COMPILE_DEFINITIONS "${definitions}")
  endif()
  target_sources(${target} PRIVATE ${batch})
endfunction()

# Fills batches of KOVI_UNITY_BATCH_SIZE from `sources` (paths from the source
# root, in order); `prefix` starts each batch's name.
function(kovi_unity_fill target prefix sources definitions)
  set(index 0)
  set(content "")
  set(filled 0)
  foreach(rel ${sources})
    string(APPEND content "#include \"${rel}\"\n")
    set_source_files_properties(${CMAKE_SOURCE_DIR}/${rel} PROPERTIES HEADER_FILE_ONLY ON)
    math(EXPR filled "${filled} + 1")
    if(filled EQUAL KOVI_UNITY_BATCH_SIZE)
      kovi_unity_write(${target} "${prefix}${index}" "${content}" "${definitions}")
      math(EXPR index "${index} + 1")
      set(content "")
      set(filled 0)
    endif()
  endforeach()
  if(filled GREATER 0)
    kovi_unity_write(${target} "${prefix}${index}" "${content}" "${definitions}")
  endif()
endfunction()

# Unity batches of our own rather than CMake's UNITY_BUILD: CMake's batch files
# include each source by its absolute path, so a clone in another folder could
# never reuse a cached object. Ours include sources by their path from the
# source root, which reads the same in every clone.
#
# A source is left out of the batches when it carries compile options of its
# own, or SKIP_UNITY_BUILD_INCLUSION (set that on a file whose file-local names
# cannot be made to differ from its neighbours'). Sources carrying the very
# same compile definitions are batched together, the batch carrying those
# definitions; a source alone with its definitions is compiled on its own.
# Batches are filled in path order, so a new file moves only the batches after it.
function(kovi_unity_batches target)
  get_target_property(sources ${target} SOURCES)
  get_target_property(target_dir ${target} SOURCE_DIR)
  set(batchable)
  set(groups)
  foreach(src ${sources})
    get_filename_component(abs ${src} ABSOLUTE BASE_DIR ${target_dir})
    if(NOT abs MATCHES "\\.(cpp|cc|cxx)$")
      continue()
    endif()
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${abs})
    if(rel MATCHES "^\\.\\.")
      continue()
    endif()
    foreach(property SKIP_UNITY_BUILD_INCLUSION COMPILE_OPTIONS COMPILE_FLAGS
                     INCLUDE_DIRECTORIES HEADER_FILE_ONLY)
      get_source_file_property(value ${abs} ${property})
      if(value)
        set(rel "")
      endif()
    endforeach()
    if(NOT rel)
      continue()
    endif()
    get_source_file_property(definitions ${abs} COMPILE_DEFINITIONS)
    if(definitions)
      string(MD5 group "${definitions}")
      if(NOT group IN_LIST groups)
        list(APPEND groups ${group})
        set(group_definitions_${group} "${definitions}")
        set(group_sources_${group})
      endif()
      list(APPEND group_sources_${group} ${rel})
    else()
      list(APPEND batchable ${rel})
    endif()
  endforeach()
  set(made FALSE)
  list(LENGTH batchable count)
  if(count GREATER 1)
    list(SORT batchable)
    kovi_unity_fill(${target} "" "${batchable}" "")
    set(made TRUE)
  endif()
  # Groups are numbered in the order of their first source, which is the same in every clone.
  set(group_index 0)
  foreach(group ${groups})
    list(LENGTH group_sources_${group} count)
    if(count GREATER 1)
      list(SORT group_sources_${group})
      kovi_unity_fill(${target} "d${group_index}_" "${group_sources_${group}}" "${group_definitions_${group}}")
      math(EXPR group_index "${group_index} + 1")
      set(made TRUE)
    endif()
  endforeach()
  if(NOT made)
    return()
  endif()
  target_include_directories(${target} PRIVATE ${CMAKE_SOURCE_DIR})
  # Inside a batch every source reads as a header to GCC, which then takes a
  # class holding a type of its own file's anonymous namespace for an ODR risk.
  target_compile_options(${target} PRIVATE $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Batches are made once the folder's CMakeLists.txt has run, so per-file
# properties set after the target was declared are seen.
function(kovi_unity target)
  if(KOVI_UNITY_BUILD)
    cmake_language(EVAL CODE "cmake_language(DEFER CALL kovi_unity_batches ${target})")
  endif()
endfunction()

# One precompiled header per kind, compiled once by the first target of that
# kind and reused by the others. It is named by its path from the source root
# so the generated wrapper, and so the cached header, are the same in every clone.
# Targets with compile options of their own (see kovi_gfx under KOVI_FUZZ) pass
# OWN_PCH and compile their own copy.
function(kovi_pch target header)
  cmake_parse_arguments(K "OWN_PCH" "" "" ${ARGN})
  string(MAKE_C_IDENTIFIER "${header}" kind)
  get_property(holder GLOBAL PROPERTY KOVI_PCH_${kind})
  if(holder AND NOT K_OWN_PCH)
    target_precompile_headers(${target} REUSE_FROM ${holder})
  else()
    target_precompile_headers(${target} PRIVATE "<${header}>")
    if(NOT K_OWN_PCH)
      set_property(GLOBAL PROPERTY KOVI_PCH_${kind} ${target})
    endif()
  endif()
endfunction()

# One static library per folder: every .cpp below DIR is compiled into it,
# so adding a file never means editing a build script.
function(kovi_library name)
  cmake_parse_arguments(K "OWN_PCH" "DIR;PCH" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/${K_DIR}/*.cpp ${CMAKE_SOURCE_DIR}/${K_DIR}/*.c)
  foreach(excluded ${K_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_SOURCE_DIR}/${excluded})
  endforeach()
  if(NOT sources)
    set(sources ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${K_DEPS} PRIVATE ${K_PRIVATE_DEPS})
  if(K_PCH)
    if(K_OWN_PCH)
      kovi_pch(${name} ${K_PCH} OWN_PCH)
    else()
      kovi_pch(${name} ${K_PCH})
    endif()
  endif()
  kovi_unity(${name})
endfunction()

# One test program per folder of tests/, each case its own CTest entry so
# `ctest -j` spreads them over the cores. Sanitized code runs several times
# slower, so each case is given as many times longer (kRealTimeAllowance in
# tests/support/TestEnvironment.hpp is the same factor).
if(KOVI_TSAN)
  set(KOVI_TEST_TIMEOUT 1200)
elseif(KOVI_SANITIZE)
  set(KOVI_TEST_TIMEOUT 600)
else()
  set(KOVI_TEST_TIMEOUT 120)
endif()
# Test code is mostly calls and checks that run once: optimising it costs far
# more to compile than it gives back when the suite runs, since the code under
# test stays optimised.
set(KOVI_TEST_CODE_OPTIONS $<$<CONFIG:Debug>:-O0>)
function(kovi_tests name)
  cmake_parse_arguments(K "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${K_DIR}/*.cpp)
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources})
  target_link_libraries(${name} PRIVATE kovi_test_support ${K_DEPS})
  target_compile_options(${name} PRIVATE ${KOVI_TEST_CODE_OPTIONS})
  kovi_pch(${name} tests/support/pch.hpp)
  kovi_unity(${name})
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
                       PROPERTIES TIMEOUT ${KOVI_TEST_TIMEOUT}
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
