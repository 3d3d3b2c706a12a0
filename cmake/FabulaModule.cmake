# Our own libraries register component and record types from static
# initialisers. They are shared libraries, which run every initialiser when
# loaded (a static archive would drop the unreferenced ones); the top-level
# CMakeLists turns --as-needed off so a library used only for its
# registrations stays linked. This function is kept as the one place that
# says how our libraries are linked.
function(fabula_wrap_deps out)
  set(${out} ${ARGN} PARENT_SCOPE)
endfunction()

# fabula_module(NAME DIRS dir... [DEPS target...])
# A shared library made of every .cpp under the given folders (relative to the
# calling CMakeLists). New files are picked up on the next build.
function(fabula_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  if(sources)
    add_library(${name} SHARED ${sources})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
    fabula_wrap_deps(deps ${ARG_DEPS})
    target_link_libraries(${name} PUBLIC ${deps})
  else()
    # Header-only for now (or not written yet): keep the target so users link it.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
    fabula_wrap_deps(deps ${ARG_DEPS})
    target_link_libraries(${name} INTERFACE ${deps})
  endif()
endfunction()

# fabula_test(NAME DIR dir DEPS target...)
# One GoogleTest executable for every *.cpp under a test folder, registered with CTest.
# Every test runs offline: no web request leaves the machine (see engine/platform/WebRequest.h).
function(fabula_test name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR}/*.cpp")
  if(NOT sources)
    return()
  endif()
  add_executable(${name} ${sources} "${PROJECT_SOURCE_DIR}/tests/support/TestEnvironment.cpp")
  fabula_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PRIVATE ${deps} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    FABULA_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
    FABULA_BINARY_DIR="${PROJECT_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ENVIRONMENT "FABULA_OFFLINE=1")
endfunction()

# fabula_bench(NAME SOURCES... DEPS ...)
function(fabula_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE "${PROJECT_SOURCE_DIR}")
  fabula_wrap_deps(deps ${ARG_DEPS})
  # Every benchmark counts its heap allocations.
  target_link_libraries(${name} PRIVATE ${deps} fabula_counting_allocator benchmark::benchmark)
endfunction()
