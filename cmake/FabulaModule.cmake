# How our own libraries are built and linked; the one place that says so.
#
# Every library of ours is a static archive, and every program links the ones
# it uses whole (CMake's WHOLE_ARCHIVE link feature): component, record and
# service types register themselves from static initialisers, which a plain
# archive link would leave out because nothing calls into their files. Linked
# into the program, our code costs the dynamic loader nothing at launch (no
# symbol lookups, no relocations across libraries).
#
# A library linked whole in one place must be linked whole everywhere (CMake
# refuses a program that gets the same archive both ways), so every link to
# one of our libraries goes through fabula_wrap_deps.

# Our archives, and for each of our targets, archives and groups alike, the
# deps it was given (FABULA_DEPS_<target>).
set_property(GLOBAL PROPERTY FABULA_ARCHIVES "")

# fabula_group(NAME DEPS target...): an interface target standing for its deps
# (fabula_engine: every engine library).
function(fabula_group name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  add_library(${name} INTERFACE)
  target_include_directories(${name} INTERFACE "${PROJECT_SOURCE_DIR}")
  set_property(GLOBAL PROPERTY FABULA_DEPS_${name} ${ARG_DEPS})
  fabula_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} INTERFACE ${deps})
endfunction()

# `out` = the archives of ours that `deps` link, directly or through the
# libraries and groups among them.
function(fabula_archives_below out)
  get_property(archives GLOBAL PROPERTY FABULA_ARCHIVES)
  set(found)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending dep)
    get_property(known GLOBAL PROPERTY FABULA_DEPS_${dep} SET)
    if(NOT known OR dep IN_LIST found)
      continue()
    endif()
    if(dep IN_LIST archives)
      list(APPEND found ${dep})
    endif()
    get_property(next GLOBAL PROPERTY FABULA_DEPS_${dep})
    list(APPEND pending ${next})
  endwhile()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# fabula_wrap_deps(out dep...): `out` = the deps, our archives among them
# wrapped to be linked whole, then the other names (system libraries,
# imported targets) unchanged. Our groups are replaced by what they stand for,
# and an archive that another of the deps already links is left out: CMake
# keeps the order of the names it is given, so an archive named before one of
# its users would be named again after it, and linked whole twice its symbols
# would be defined twice.
function(fabula_wrap_deps out)
  get_property(archives GLOBAL PROPERTY FABULA_ARCHIVES)
  set(ours)
  set(others)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending dep)
    get_property(known GLOBAL PROPERTY FABULA_DEPS_${dep} SET)
    if(dep IN_LIST archives)
      list(APPEND ours ${dep})
    elseif(known)
      get_property(members GLOBAL PROPERTY FABULA_DEPS_${dep})
      list(APPEND pending ${members})
    else()
      list(APPEND others ${dep})
    endif()
  endwhile()
  list(REMOVE_DUPLICATES ours)
  set(wrapped)
  foreach(dep ${ours})
    set(users ${ours})
    list(REMOVE_ITEM users ${dep})
    set(below)
    foreach(user ${users})
      get_property(userDeps GLOBAL PROPERTY FABULA_DEPS_${user})
      fabula_archives_below(reached ${userDeps})
      list(APPEND below ${reached})
    endforeach()
    if(NOT dep IN_LIST below)
      list(APPEND wrapped "$<LINK_LIBRARY:WHOLE_ARCHIVE,${dep}>")
    endif()
  endforeach()
  list(REMOVE_DUPLICATES others)
  set(${out} ${wrapped} ${others} PARENT_SCOPE)
endfunction()

# A library's code may use only the libraries it declares (and theirs): with
# shared libraries the linker's --no-undefined said so. For an archive the
# check is a program made of the archive alone, linked whole with what it
# declares: a symbol it uses from a library it does not declare is undefined
# there, and the build fails naming it. Not in the fuzz build, whose coverage
# hooks only the fuzzer's own programs provide.
if(NOT FABULA_FUZZ)
  set(FABULA_LINK_CHECK_MAIN "${CMAKE_BINARY_DIR}/link_checks/LinkCheckMain.cpp")
  file(CONFIGURE OUTPUT "${FABULA_LINK_CHECK_MAIN}"
       CONTENT "// Generated: the entry point of the link checks.\nint main() { return 0; }\n")
endif()

function(fabula_link_check name)
  if(FABULA_FUZZ)
    return()
  endif()
  add_executable(${name}_link_check "${FABULA_LINK_CHECK_MAIN}")
  target_link_libraries(${name}_link_check PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${name}>")
  # The program is never run or debugged: only its link is the check. Its
  # output needs no debug information, and once linked it is emptied (the
  # empty file keeps the link up to date): the whole game's link check
  # would keep a copy of the game.
  target_link_options(${name}_link_check PRIVATE LINKER:--strip-debug)
  set_target_properties(${name}_link_check PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/link_checks")
  add_custom_command(TARGET ${name}_link_check POST_BUILD COMMAND truncate -s 0 "$<TARGET_FILE:${name}_link_check>"
                     VERBATIM)
endfunction()

# fabula_library(NAME SOURCES file... [DEPS target...])
# One of our archives from the given sources, with its link check.
function(fabula_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  fabula_wrap_deps(deps ${ARG_DEPS})
  target_link_libraries(${name} PUBLIC ${deps})
  set_property(GLOBAL APPEND PROPERTY FABULA_ARCHIVES ${name})
  set_property(GLOBAL PROPERTY FABULA_DEPS_${name} ${ARG_DEPS})
  fabula_link_check(${name})
endfunction()

# fabula_platform_sources(out source...): the sources this platform compiles.
# Where a platform boundary differs on the web, its browser implementation
# is a twin of the desktop file in a web/ folder beside it
# (platform/web/WebRequest.cpp beside platform/WebRequest.cpp): the web build
# compiles the twin instead of the desktop file, every other build leaves the
# web/ folders out.
function(fabula_platform_sources out)
  set(kept)
  foreach(src ${ARGN})
    get_filename_component(folder "${src}" DIRECTORY)
    get_filename_component(name "${src}" NAME)
    get_filename_component(folderName "${folder}" NAME)
    if(folderName STREQUAL "web")
      if(EMSCRIPTEN)
        list(APPEND kept "${src}")
      endif()
    elseif(NOT (EMSCRIPTEN AND EXISTS "${folder}/web/${name}"))
      list(APPEND kept "${src}")
    endif()
  endforeach()
  set(${out} ${kept} PARENT_SCOPE)
endfunction()

# fabula_module(NAME DIRS dir... [DEPS target...])
# A library made of every .cpp under the given folders (relative to the
# calling CMakeLists). New files are picked up on the next build.
function(fabula_module name)
  cmake_parse_arguments(ARG "" "" "DIRS;DEPS" ${ARGN})
  set(sources)
  foreach(dir ${ARG_DIRS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    list(APPEND sources ${found})
  endforeach()
  fabula_platform_sources(sources ${sources})
  if(sources)
    fabula_library(${name} SOURCES ${sources} DEPS ${ARG_DEPS})
  else()
    # Header-only for now (or not written yet): keep the target so users link it.
    fabula_group(${name} DEPS ${ARG_DEPS})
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
