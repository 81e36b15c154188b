# Shared compile settings and the helpers every component uses.

# ccache with the checkout as its base directory: it hands the compiler paths relative to the
# build directory, so a build directory directly under any checkout's root reuses what another
# checkout compiled. The debug information then names the checkout "." (a cached object is
# right in every checkout), so the working directory needs no place in the hash.
set(tzvm_debug_map "")
if(TZVM_CCACHE AND NOT CMAKE_CXX_COMPILER_LAUNCHER)
  find_program(TZVM_CCACHE_PROGRAM ccache)
  if(TZVM_CCACHE_PROGRAM)
    # The sloppiness ccache needs to serve units that use a precompiled header (the PCH itself
    # is part of each such unit's hash).
    set(launcher env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=true
      CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${TZVM_CCACHE_PROGRAM})
    set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
    set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
    set(tzvm_debug_map -fdebug-prefix-map=${PROJECT_SOURCE_DIR}=.)
  endif()
endif()

add_library(tzvm_options INTERFACE)

# The linker: mold where it is installed (scripts/deps.sh installs it), else lld, else the
# compiler's default. Linking the test programs was a large part of a build with GNU ld.
set(TZVM_LINKER auto CACHE STRING "Linker for -fuse-ld (auto: mold, lld, or the default; default: the compiler's)")
if(TZVM_LINKER STREQUAL "auto")
  include(CheckLinkerFlag)
  foreach(ld mold lld)
    check_linker_flag(CXX -fuse-ld=${ld} TZVM_HAS_LD_${ld})
    if(TZVM_HAS_LD_${ld})
      target_link_options(tzvm_options INTERFACE -fuse-ld=${ld})
      break()
    endif()
  endforeach()
elseif(NOT TZVM_LINKER STREQUAL "default")
  target_link_options(tzvm_options INTERFACE -fuse-ld=${TZVM_LINKER})
endif()
target_compile_options(tzvm_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math ${tzvm_debug_map})
target_include_directories(tzvm_options INTERFACE ${PROJECT_SOURCE_DIR})
# Debug sections compressed in objects and programs: the test programs' debug information
# otherwise takes most of a build directory's disk.
target_compile_options(tzvm_options INTERFACE -gz)
target_link_options(tzvm_options INTERFACE -gz)
# Test code: targets defined below tests/ (tests/CMakeLists.txt sets the directory property),
# or any target with the property set.
define_property(TARGET PROPERTY TZVM_TEST_CODE INHERITED
  BRIEF_DOCS "The target is test code" FULL_DOCS "Test programs and their support libraries.")
define_property(DIRECTORY PROPERTY TZVM_TEST_CODE INHERITED
  BRIEF_DOCS "Targets here are test code" FULL_DOCS "Test programs and their support libraries.")
define_property(TARGET PROPERTY TZVM_SANITIZE_OPT
  BRIEF_DOCS "Optimisation level in the sanitizer build" FULL_DOCS "Replaces the components' -O1.")
if(TZVM_SANITIZE)
  # -O1 as the sanitizers advise: the checks stay exact and the whole-program tests, which
  # rasterise every frame, run in a fraction of the -O0 time. The test programs' own code is
  # compiled at -O0 with the same checks: it is most of what the build compiles (every
  # expectation is a branch of its own for the optimiser), and the work it calls is in the
  # components, which keep -O1. Fuzz targets built for libFuzzer keep -O1 throughout.
  # -g1: line tables only, which is all the sanitizers' reports need; the full debug
  # information of every test program would take several times the disk.
  # A component the whole-program runs spend most of their time in sets its own level with the
  # target property TZVM_SANITIZE_OPT (e.g. -O2): the same checks, fewer loads and stores left
  # to check. A plain -O option of the target's own would not do: the shared one comes later.
  if(TZVM_LIBFUZZER)
    set(tzvm_opt -O1)
  else()
    set(tzvm_opt $<IF:$<BOOL:$<TARGET_PROPERTY:TZVM_TEST_CODE>>,-O0,$<IF:$<BOOL:$<TARGET_PROPERTY:TZVM_SANITIZE_OPT>>,$<TARGET_PROPERTY:TZVM_SANITIZE_OPT>,-O1>>)
  endif()
  target_compile_options(tzvm_options INTERFACE
    ${tzvm_opt} -g1 -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tzvm_options INTERFACE -fsanitize=address,undefined)
endif()

# Precompiled headers: the standard headers most components include, compiled once (tzvm_pch)
# and reused by every component; the test programs have their own with the test framework
# (tzvm_test_pch). Parsing those headers was about a third of a component's compile. A target
# or source that sets its own optimisation level does without: GCC cannot use a header
# precompiled at another level (and may fail on it). The libFuzzer build (clang) goes without.
option(TZVM_PCH "Precompile the standard headers and the test framework's" ON)
if(TZVM_LIBFUZZER)
  set(TZVM_PCH OFF)
endif()
set(tzvm_pch_headers <algorithm> <array> <cmath> <cstddef> <cstdint> <cstdio> <cstdlib> <cstring>
  <functional> <map> <memory> <optional> <span> <string> <string_view> <unordered_map> <utility>
  <vector>)
if(TZVM_PCH)
  set(tzvm_pch_src ${CMAKE_BINARY_DIR}/tzvm_pch.cpp)
  file(CONFIGURE OUTPUT ${tzvm_pch_src} CONTENT "// The precompiled header's own unit.\n" @ONLY)
  add_library(tzvm_pch STATIC ${tzvm_pch_src})
  target_link_libraries(tzvm_pch PRIVATE tzvm_options)
  target_precompile_headers(tzvm_pch PRIVATE ${tzvm_pch_headers})
endif()

# Deferred to the end of the component's directory, when its own options are known.
function(tzvm_use_pch name)
  get_target_property(opts ${name} COMPILE_OPTIONS)
  get_target_property(sanitize_opt ${name} TZVM_SANITIZE_OPT)
  if(opts MATCHES "(^|;)-O" OR (TZVM_SANITIZE AND sanitize_opt))
    return()
  endif()
  get_target_property(srcs ${name} SOURCES)
  foreach(src ${srcs})
    get_source_file_property(sopts ${src} TARGET_DIRECTORY ${name} COMPILE_OPTIONS)
    if(sopts MATCHES "(^|;)-O")
      set_source_files_properties(${src} TARGET_DIRECTORY ${name} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
    endif()
  endforeach()
  target_precompile_headers(${name} REUSE_FROM tzvm_pch)
endfunction()

# Unity builds of the components: with TZVM_UNITY a component's sources compile in units of
# TZVM_UNITY_BATCH files each (1: every file alone), in the order the component lists them.
# Most of a component's unit was parsing the same headers, so fewer, larger units take much
# less processor time; batches keep enough of them to keep two jobs busy. Like the test
# programs' units, each includes its sources by their path in the checkout (CMake's own unity
# files name them by absolute path), so it reads the same in every checkout and the compiler
# cache serves any of them; it is rewritten only when its content changes. A source compiles
# alone when it has options of its own (COMPILE_OPTIONS, COMPILE_DEFINITIONS, COMPILE_FLAGS,
# INCLUDE_DIRECTORIES), is generated, or sets SKIP_UNITY_BUILD_INCLUSION (file-local names that
# another file of the component repeats); a component opts out whole with NO_UNITY "reason".
set(TZVM_UNITY_BATCH 8 CACHE STRING "Sources per unit of a component's unity build (1: each alone)")

# Deferred to the end of the component's directory, when its sources' properties are known.
function(tzvm_unity name)
  get_target_property(srcs ${name} SOURCES)
  set(batch "")
  set(units "")
  set(index 0)
  list(LENGTH srcs left)
  foreach(src ${srcs})
    math(EXPR left "${left} - 1")
    set(alone FALSE)
    if(NOT src MATCHES "\\.(cpp|cc|cxx)$")
      set(alone TRUE)
    else()
      foreach(prop SKIP_UNITY_BUILD_INCLUSION HEADER_FILE_ONLY GENERATED COMPILE_OPTIONS
          COMPILE_DEFINITIONS COMPILE_FLAGS INCLUDE_DIRECTORIES)
        get_source_file_property(value ${src} TARGET_DIRECTORY ${name} ${prop})
        if(value)
          set(alone TRUE)
        endif()
      endforeach()
    endif()
    if(NOT alone)
      list(APPEND batch ${src})
    endif()
    list(LENGTH batch count)
    if(count GREATER_EQUAL TZVM_UNITY_BATCH OR (left EQUAL 0 AND count GREATER 0))
      if(count GREATER 1)
        set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity_${index}.cpp)
        tzvm_write_unit(${unit} ${batch})
        set_source_files_properties(${batch} TARGET_DIRECTORY ${name} PROPERTIES HEADER_FILE_ONLY ON)
        list(APPEND units ${unit})
        math(EXPR index "${index} + 1")
      endif()
      set(batch "")
    endif()
  endforeach()
  if(units)
    # GCC takes a class of an included source for one of a header and warns when its fields use
    # the source's anonymous namespace; in the source's own unit that is fine.
    set_source_files_properties(${units} TARGET_DIRECTORY ${name} PROPERTIES
      COMPILE_OPTIONS $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
    target_sources(${name} PRIVATE ${units})
    set_target_properties(${name} PROPERTIES TZVM_UNIT "${units}")
  endif()
endfunction()

# With TZVM_SKIP_INCOMPLETE (for working trees shared with unfinished work), a target whose
# sources are missing is left out with a warning instead of failing the configuration.
option(TZVM_SKIP_INCOMPLETE "Leave out targets whose sources are missing" OFF)
function(tzvm_sources_missing out)
  set(${out} FALSE PARENT_SCOPE)
  if(NOT TZVM_SKIP_INCOMPLETE)
    return()
  endif()
  foreach(src ${ARGN})
    if(NOT IS_ABSOLUTE ${src})
      set(src ${CMAKE_CURRENT_SOURCE_DIR}/${src})
    endif()
    if(NOT EXISTS ${src})
      message(WARNING "left out: ${src} is missing")
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# tzvm_component(NAME RANK N SOURCES ... [PUBLIC ...] [HEADERS ...] [DEPS ...]): one component,
# one static library. RANK is its layer: a component links only components of lower rank (the
# boundary check holds DEPS and includes to it; docs/architecture.md lists the ranks). PUBLIC
# names the headers other targets may include, HEADERS private headers (only needed where two
# components share a directory); both relative to the directory. Every other header in the
# directory is private to the component.
# NO_UNITY "reason": every source compiles alone (see tzvm_unity).
# A component without SOURCES is header-only: an INTERFACE library with no archive.
# Writes a unity unit that includes the sources by their path in the checkout (so the compiler
# cache serves it in any checkout); the file is rewritten only when its list changes.
function(tzvm_write_unit unit)
  set(lines "")
  foreach(src ${ARGN})
    cmake_path(ABSOLUTE_PATH src BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} NORMALIZE OUTPUT_VARIABLE abs)
    cmake_path(RELATIVE_PATH abs BASE_DIRECTORY ${PROJECT_SOURCE_DIR} OUTPUT_VARIABLE rel)
    string(APPEND lines "#include \"${rel}\"\n")
  endforeach()
  file(CONFIGURE OUTPUT ${unit} CONTENT "${lines}" @ONLY)
endfunction()

function(tzvm_component name)
  cmake_parse_arguments(C "" "RANK;NO_UNITY" "SOURCES;PUBLIC;HEADERS;DEPS" ${ARGN})
  if("NO_UNITY" IN_LIST C_KEYWORDS_MISSING_VALUES)
    message(FATAL_ERROR "${name}: NO_UNITY needs a reason")
  endif()
  tzvm_sources_missing(missing ${C_SOURCES})
  if(missing)
    return()
  endif()
  if(C_SOURCES)
    add_library(${name} STATIC ${C_SOURCES})
    target_link_libraries(${name} PUBLIC tzvm_options ${C_DEPS})
    if(TZVM_UNITY AND TZVM_UNITY_BATCH GREATER 1 AND NOT C_NO_UNITY)
      cmake_language(EVAL CODE "cmake_language(DEFER CALL tzvm_unity ${name})")
    endif()
    if(TARGET tzvm_pch)
      cmake_language(EVAL CODE "cmake_language(DEFER CALL tzvm_use_pch ${name})")
    endif()
  else()
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE tzvm_options ${C_DEPS})
  endif()
  set_target_properties(${name} PROPERTIES TZVM_KIND component TZVM_RANK "${C_RANK}"
    TZVM_PUBLIC "${C_PUBLIC}" TZVM_HEADERS "${C_HEADERS}")
endfunction()

# tzvm_test(NAME SOURCES ... [DEPS ...] [LABELS ...]): one GoogleTest executable registered with
# CTest, each case a test of its own; with TZVM_TEST_SHUFFLE the program is one test that runs
# its cases in random order (GTEST_RANDOM_SEED in the environment chooses the order), so cases
# that depend on what an earlier one left behind fail. With TZVM_UNITY its sources compile as
# one unit (most of a test file's compile time is the test framework's headers): names in their
# anonymous namespaces must differ between the files.
# SERIAL: whole-program runs: each case is a test of its own in both builds, started before the
# other programs (COST), in the order the program lists them (so its longest cases come first).
# They run beside each other: a run's outcome does not depend on the host's speed (stepped
# clock, lockstep with the peers).
# LABELS: CTest labels (e2e: the whole-program tests, the ones the release build runs).
function(tzvm_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;DEPS;LABELS" ${ARGN})
  tzvm_sources_missing(missing ${T_SOURCES})
  if(missing OR NOT T_SOURCES)
    return()
  endif()
  list(LENGTH T_SOURCES count)
  if(TZVM_UNITY AND count GREATER 1)
    # The unit includes the sources by their path in the checkout, so it reads the same in every
    # checkout and the compiler cache serves any of them (CMake's own unity files name the
    # sources by absolute path).
    set(unit ${CMAKE_CURRENT_BINARY_DIR}/${name}_unity.cpp)
    tzvm_write_unit(${unit} ${T_SOURCES})
    set_source_files_properties(${T_SOURCES} PROPERTIES HEADER_FILE_ONLY ON)
    add_executable(${name} ${T_SOURCES} ${unit})
    set_target_properties(${name} PROPERTIES TZVM_UNIT ${unit})
  else()
    add_executable(${name} ${T_SOURCES})
  endif()
  target_link_libraries(${name} PRIVATE tzvm_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(TARGET tzvm_test_pch)
    target_precompile_headers(${name} REUSE_FROM tzvm_test_pch)
  endif()
  set_target_properties(${name} PROPERTIES TZVM_KIND test)
  # gtest_discover_tests splits a list in its PROPERTIES: the discovered cases get the first
  # label there, and all of them from a script CTest runs after it has read the cases.
  list(GET T_LABELS 0 first_label)
  list(LENGTH T_LABELS label_count)
  set(discovered_labels "")
  if(T_LABELS)
    set(discovered_labels LABELS ${first_label})
  endif()
  if(label_count GREATER 1)
    set(labels_script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    set(tests_var "\${${name}_TESTS}")
    file(CONFIGURE OUTPUT ${labels_script} @ONLY CONTENT
      "if(${name}_TESTS)\n  set_tests_properties(@tests_var@ PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
  endif()
  if(TZVM_TEST_SHUFFLE AND T_SERIAL)
    # Whole-program cases on the sanitizer build, on cores that may be shared with the rest.
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 120 PROPERTIES TIMEOUT 1500 COST 1000 ${discovered_labels})
  elseif(T_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 COST 1000 ${discovered_labels})
  elseif(TZVM_TEST_SHUFFLE)
    add_test(NAME ${name} COMMAND ${name} --gtest_shuffle)
    # All of the program's cases, on a sanitizer build that may share two cores.
    set_tests_properties(${name} PROPERTIES TIMEOUT 1800)
    if(T_LABELS)
      set_tests_properties(${name} PROPERTIES LABELS "${T_LABELS}")
    endif()
    set(labels_script "")
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 ${discovered_labels})
  endif()
  if(labels_script)
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_script})
  endif()
endfunction()

# tzvm_test_pch(): the test framework's headers and the standard headers most tests use,
# precompiled once for every test program (tzvm_test reuses it): they were a few seconds of
# every test program's compile. The test programs share the flags it is compiled with.
function(tzvm_test_pch)
  if(NOT TZVM_PCH)
    return()
  endif()
  set(src ${CMAKE_CURRENT_BINARY_DIR}/tzvm_test_pch.cpp)
  file(CONFIGURE OUTPUT ${src} CONTENT "// The precompiled header's own unit.\n" @ONLY)
  add_library(tzvm_test_pch STATIC ${src})
  target_link_libraries(tzvm_test_pch PRIVATE tzvm_options GTest::gtest GTest::gmock)
  target_precompile_headers(tzvm_test_pch PRIVATE
    <gtest/gtest.h> <gmock/gmock.h> ${tzvm_pch_headers} <filesystem> <fstream> <set> <sstream>)
endfunction()

# tzvm_add_subdirs(): adds every child directory that has a CMakeLists.txt, so components
# join the build by existing.
function(tzvm_add_subdirs)
  file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR}/*)
  list(SORT children)
  foreach(child ${children})
    if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child} AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
      add_subdirectory(${child})
    endif()
  endforeach()
endfunction()

# components.json in the build directory describes every target for the boundary check
# (scripts/check_boundaries.py): name, kind (component, test, executable), directory, sources,
# declared headers, the targets it links directly and, for components, the archive. It is
# written once every directory has been read, so it sees each target's final link list.
function(tzvm_collect_targets dir out)
  get_property(found DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    tzvm_collect_targets(${sub} more)
    list(APPEND found ${more})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

function(tzvm_json_paths out base)
  set(items "")
  foreach(p ${ARGN})
    cmake_path(ABSOLUTE_PATH p BASE_DIRECTORY ${base} NORMALIZE)
    cmake_path(RELATIVE_PATH p BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    list(APPEND items "\"${p}\"")
  endforeach()
  list(JOIN items ", " joined)
  set(${out} "[${joined}]" PARENT_SCOPE)
endfunction()

function(tzvm_write_components)
  tzvm_collect_targets(${PROJECT_SOURCE_DIR} all)
  set(targets "")
  foreach(t ${all})
    get_target_property(type ${t} TYPE)
    get_target_property(kind ${t} TZVM_KIND)
    if(NOT kind AND type STREQUAL "EXECUTABLE")
      set_target_properties(${t} PROPERTIES TZVM_KIND executable)
    endif()
    if(kind OR type STREQUAL "EXECUTABLE")
      list(APPEND targets ${t})
    endif()
  endforeach()
  set(entries "")
  foreach(t ${targets})
    get_target_property(kind ${t} TZVM_KIND)
    get_target_property(type ${t} TYPE)
    get_target_property(dir ${t} SOURCE_DIR)
    get_property(srcs TARGET ${t} PROPERTY SOURCES)
    get_property(pub TARGET ${t} PROPERTY TZVM_PUBLIC)
    get_property(priv TARGET ${t} PROPERTY TZVM_HEADERS)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_property(libs TARGET ${t} PROPERTY INTERFACE_LINK_LIBRARIES)
    else()
      get_property(libs TARGET ${t} PROPERTY LINK_LIBRARIES)
    endif()
    set(deps "")
    foreach(l ${libs})
      if(TARGET ${l} AND ${l} IN_LIST targets)
        list(APPEND deps "\"${l}\"")
      endif()
    endforeach()
    list(JOIN deps ", " deps)
    get_property(unit TARGET ${t} PROPERTY TZVM_UNIT)
    if(unit)
      list(REMOVE_ITEM srcs ${unit})  # generated: a test program's sources as one unit
    endif()
    tzvm_json_paths(srcs ${dir} ${srcs})
    tzvm_json_paths(pub ${dir} ${pub})
    tzvm_json_paths(priv ${dir} ${priv})
    cmake_path(RELATIVE_PATH dir BASE_DIRECTORY ${PROJECT_SOURCE_DIR})
    get_property(rank TARGET ${t} PROPERTY TZVM_RANK)
    if(NOT rank MATCHES "^[0-9]+$")
      set(rank "null")
    endif()
    set(archive "null")
    if(kind STREQUAL "component" AND NOT type STREQUAL "INTERFACE_LIBRARY")
      set(archive "\"$<TARGET_FILE:${t}>\"")
    endif()
    list(APPEND entries "    {\"name\": \"${t}\", \"kind\": \"${kind}\", \"dir\": \"${dir}\",\n     \"sources\": ${srcs},\n     \"public\": ${pub}, \"headers\": ${priv},\n     \"deps\": [${deps}], \"rank\": ${rank}, \"archive\": ${archive}}")
  endforeach()
  list(JOIN entries ",\n" entries)
  file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/components.json
    CONTENT "{\"root\": \"${PROJECT_SOURCE_DIR}\",\n \"targets\": [\n${entries}\n]}\n")
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL tzvm_write_components)
