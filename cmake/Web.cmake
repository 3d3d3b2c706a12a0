# The web build (the `web` preset, emscripten's toolchain).
#
# The C libraries come from the cache that scripts/web-libs builds from
# Debian's source packages (FABULA_WEB_LIBS: its install prefix). They stand
# here under the names the desktop's pkg-config and find modules give them,
# so the engine's CMake files read the same on both.
#
# fabula_web_site(TARGET) turns the game's executable into the files a web
# server hands out (build/web/ by default): the page, the script, the module,
# the content package, the manifest with its icons and the service worker.

if(NOT FABULA_WEB_LIBS OR NOT EXISTS "${FABULA_WEB_LIBS}/.complete")
  message(FATAL_ERROR "FABULA_WEB_LIBS must name a complete web library prefix: run ./scripts/web, which builds "
                      "the libraries once (scripts/web-libs) and passes it (got '${FABULA_WEB_LIBS}')")
endif()
set(FABULA_WEB_SITE_DIR "${PROJECT_SOURCE_DIR}/build/web" CACHE PATH "Where the web build's files go")
option(FABULA_WEB_ASYNCIFY "Keep the frame loop a loop under ASYNCIFY instead of the browser's frame callback"
       OFF)

function(fabula_web_library name)
  cmake_parse_arguments(ARG "" "" "ARCHIVES;INCLUDES;DEPS" ${ARGN})
  add_library(${name} INTERFACE IMPORTED GLOBAL)
  set(paths)
  foreach(archive ${ARG_ARCHIVES})
    set(path "${FABULA_WEB_LIBS}/lib/lib${archive}.a")
    if(NOT EXISTS "${path}")
      message(FATAL_ERROR "The web libraries in ${FABULA_WEB_LIBS} lack ${path}: build them again "
                          "(remove that folder and run ./scripts/web)")
    endif()
    list(APPEND paths "${path}")
  endforeach()
  set(includes "${FABULA_WEB_LIBS}/include")
  foreach(sub ${ARG_INCLUDES})
    list(APPEND includes "${FABULA_WEB_LIBS}/include/${sub}")
  endforeach()
  set_target_properties(${name} PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "${includes}"
                                           INTERFACE_LINK_LIBRARIES "${paths};${ARG_DEPS}")
endfunction()

fabula_web_library(fabula_web_zlib ARCHIVES z)
fabula_web_library(PkgConfig::SDL2 ARCHIVES SDL2 INCLUDES SDL2)
fabula_web_library(PkgConfig::SDL2_IMAGE ARCHIVES SDL2_image png16 jpeg INCLUDES SDL2
                   DEPS PkgConfig::SDL2 fabula_web_zlib)
fabula_web_library(PkgConfig::PNG ARCHIVES png16 DEPS fabula_web_zlib)
fabula_web_library(PkgConfig::SDL2_TTF ARCHIVES SDL2_ttf harfbuzz freetype INCLUDES SDL2
                   DEPS PkgConfig::SDL2 fabula_web_zlib)
fabula_web_library(PkgConfig::VORBISFILE ARCHIVES vorbisfile vorbis ogg)
fabula_web_library(SQLite::SQLite3 ARCHIVES sqlite3)
fabula_web_library(nlohmann_json::nlohmann_json)
# No threads on the web (no cross-origin isolation, which third-party ad and
# analytics scripts do not allow): the libc's thread calls are there, and
# fail, so what starts a thread on the desktop does its work on the caller's.
add_library(Threads::Threads INTERFACE IMPORTED GLOBAL)
# No libcurl: the web's requests go through the browser's fetch.
set(CURL_INCLUDE_DIRS "")

# Our archives are linked whole (cmake/FabulaModule.cmake); CMake knows no
# such feature for emscripten's linker, which takes the usual flags.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# Exceptions are caught as on the desktop (a component's failing hook is logged and the frame goes on).
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# The web build's clang (14) warns where the desktop's compiler does not:
# coroutines through std::experimental (StandardLibrary.h gives them their
# standard names), typeid of an expression through a pointer (the registries'
# type lookups mean it), and struct/class mismatches, which matter only to
# Microsoft's ABI.
add_compile_options(-Wno-deprecated-experimental-coroutine -Wno-potentially-evaluated-expression
                    -Wno-mismatched-tags)
# Smallest code, which is also the level clang 14 compiles the game's
# routines at: its coroutine splitting crashes at -O2 and -O3.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")

function(fabula_web_site target)
  set(site "${FABULA_WEB_SITE_DIR}")
  set(web "${PROJECT_SOURCE_DIR}/web")
  set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY "${site}" OUTPUT_NAME "fabula")
  set(content "${PROJECT_SOURCE_DIR}/content")
  file(GLOB_RECURSE content_files CONFIGURE_DEPENDS "${content}/*")
  # The content folder and the fonts the engine takes from the system on the desktop, at the same paths.
  set(fonts /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
            /usr/share/fonts/truetype/ancient-scripts/Symbola_hint.ttf)
  set(package)
  foreach(font ${fonts})
    if(NOT EXISTS "${font}")
      message(FATAL_ERROR "The web build packs ${font}: install fonts-dejavu-core and fonts-symbola (scripts/setup)")
    endif()
    # SHELL: keeps each option with its value (CMake folds repeated options into one).
    list(APPEND package "SHELL:--preload-file ${font}@${font}")
  endforeach()
  set(loop_options)
  if(FABULA_WEB_ASYNCIFY)
    target_compile_definitions(engine_platform PRIVATE FABULA_WEB_ASYNCIFY=1)
    set(loop_options "-sASYNCIFY=1" "-sASYNCIFY_STACK_SIZE=65536")
  endif()
  target_link_options(${target} PRIVATE
    "SHELL:--preload-file ${content}@/content" ${package}
    "-sALLOW_MEMORY_GROWTH=1" "-sINITIAL_MEMORY=67108864"
    "-sENVIRONMENT=web" "-sEXIT_RUNTIME=0" "-sINVOKE_RUN=0" "-sMIN_WEBGL_VERSION=1"
    "-sFORCE_FILESYSTEM=1" "-lidbfs.js" "-sEXPORTED_RUNTIME_METHODS=['FS','IDBFS','callMain']"
    # SDL's browser back-end calls these from its JavaScript (a file: their names start with "$").
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${web}/sdl-library-functions.json"
    ${loop_options})
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${content_files} ${fonts})
  # The page, the service worker, the manifest and the icons beside the module.
  file(GLOB web_files CONFIGURE_DEPENDS "${web}/*")
  add_custom_target(fabula_web_site ALL
    COMMAND "${Python3_EXECUTABLE}" "${web}/assemble.py" --site "${site}" --web "${web}"
            --content "${PROJECT_SOURCE_DIR}/content" --version "${PROJECT_VERSION}"
    DEPENDS ${target} ${web_files}
    COMMENT "The web site in ${site}"
    VERBATIM)
endfunction()
