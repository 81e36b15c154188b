# Shared compile settings and the helpers every component uses.

add_library(tzvm_options INTERFACE)
target_compile_options(tzvm_options INTERFACE
  -Wall -Wextra -ffp-contract=off -fno-fast-math)
target_include_directories(tzvm_options INTERFACE ${PROJECT_SOURCE_DIR})
if(TZVM_SANITIZE)
  target_compile_options(tzvm_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(tzvm_options INTERFACE -fsanitize=address,undefined)
endif()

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

# tzvm_component(NAME SOURCES ... [DEPS ...]): one component, one static library.
function(tzvm_component name)
  cmake_parse_arguments(C "" "" "SOURCES;DEPS" ${ARGN})
  tzvm_sources_missing(missing ${C_SOURCES})
  if(missing)
    return()
  endif()
  add_library(${name} STATIC ${C_SOURCES})
  target_link_libraries(${name} PUBLIC tzvm_options ${C_DEPS})
endfunction()

# tzvm_test(NAME SOURCES ... [DEPS ...]): one GoogleTest executable registered with CTest.
# SERIAL: the tests run alone (whole-program runs whose timing suffers beside the others).
function(tzvm_test name)
  cmake_parse_arguments(T "SERIAL" "" "SOURCES;DEPS" ${ARGN})
  tzvm_sources_missing(missing ${T_SOURCES})
  if(missing OR NOT T_SOURCES)
    return()
  endif()
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE tzvm_options ${T_DEPS} GTest::gtest GTest::gtest_main GTest::gmock)
  if(T_SERIAL)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300 RUN_SERIAL TRUE)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES TIMEOUT 300)
  endif()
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
