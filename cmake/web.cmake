# The browser build (emcmake cmake -DSTOMPWALK_WEB_PREFIX=<prefix of scripts/web-deps>): the libraries come
# from that prefix, built from Debian's sources, and stand in for the system packages that find_package
# looks up on the desktop. Only nlohmann/ and glm/ are taken from the system's headers.
if(NOT STOMPWALK_WEB_PREFIX OR NOT EXISTS ${STOMPWALK_WEB_PREFIX}/.complete)
    message(FATAL_ERROR "the browser build needs STOMPWALK_WEB_PREFIX, the folder scripts/web-deps prints")
endif()
set(web ${STOMPWALK_WEB_PREFIX})

# A folder holding only the header-only libraries, so that no other system header leaks in.
set(web_headers ${PROJECT_BINARY_DIR}/web-headers)
foreach(dir nlohmann glm)
    if(NOT EXISTS ${web_headers}/${dir})
        file(MAKE_DIRECTORY ${web_headers})
        file(CREATE_LINK /usr/include/${dir} ${web_headers}/${dir} SYMBOLIC)
    endif()
endforeach()

# The layer probes (tests/CMakeLists.txt) compile with the compiler alone: they need these headers too.
set(SW_PROBE_FLAGS -isystem ${web_headers})

# libc++ of this toolchain has only <experimental/coroutine>; cmake/web/include brings it into std.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine
                    "SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/include" "SHELL:-isystem ${web_headers}")
# SDL calls two helpers this emscripten does not include by itself (in a file: their names hold a "$").
file(WRITE ${PROJECT_BINARY_DIR}/web-funcs.json "[\"$autoResumeAudioContext\", \"$dynCall\"]\n")
file(WRITE ${PROJECT_BINARY_DIR}/web-funcs-page.json
     "[\"$autoResumeAudioContext\", \"$dynCall\", \"sw_persist_mount\"]\n")
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1 -sTOTAL_STACK=1048576
                 -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web-funcs.json)

# Whatever runs a built program (the tests, their discovery) runs it under node; node 20 runs emscripten's
# output only without its own fetch.
set(web_node_runner node --no-experimental-fetch --stack-size=8192)
set(CMAKE_CROSSCOMPILING_EMULATOR ${web_node_runner})

function(sw_web_library name)
    cmake_parse_arguments(arg "" "" "LIBS;INCLUDES;OPTIONS" ${ARGN})
    add_library(${name} INTERFACE IMPORTED GLOBAL)
    set(paths "")
    foreach(lib ${arg_LIBS})
        list(APPEND paths ${web}/lib/lib${lib}.a)
    endforeach()
    set_target_properties(${name} PROPERTIES INTERFACE_LINK_LIBRARIES "${paths}"
                          INTERFACE_INCLUDE_DIRECTORIES "${arg_INCLUDES}" INTERFACE_LINK_OPTIONS "${arg_OPTIONS}")
endfunction()

sw_web_library(nlohmann_json::nlohmann_json)
sw_web_library(glm::glm)
sw_web_library(SDL2::SDL2 LIBS SDL2 INCLUDES ${web}/include/SDL2)
sw_web_library(SDL2_mixer::SDL2_mixer LIBS SDL2_mixer INCLUDES ${web}/include/SDL2)
sw_web_library(SDL2_ttf::SDL2_ttf LIBS SDL2_ttf freetype INCLUDES ${web}/include/SDL2)
sw_web_library(PNG::PNG LIBS png16 z INCLUDES ${web}/include)
sw_web_library(OpenGL::GL OPTIONS -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=2 -sFULL_ES3=1)
sw_web_library(GTest::gtest LIBS gtest INCLUDES /usr/src/googletest/googletest/include)
sw_web_library(GTest::gtest_main LIBS gtest_main)
sw_web_library(GTest::gmock LIBS gmock INCLUDES /usr/src/googletest/googlemock/include)
set(BULLET_INCLUDE_DIRS ${web}/include/bullet)
set(BULLET_LIBRARIES ${web}/lib/libBulletDynamics.a ${web}/lib/libBulletCollision.a ${web}/lib/libLinearMath.a)
set(BULLET_FOUND TRUE)
set(GTest_FOUND TRUE)

# What this file provides is not looked for again.
set(SW_WEB_PROVIDED nlohmann_json glm SDL2 SDL2_mixer SDL2_ttf PNG OpenGL Bullet GTest)
macro(find_package name)
    if(NOT "${name}" IN_LIST SW_WEB_PROVIDED)
        _find_package(${ARGV})
    endif()
endmacro()

# The executables, once every folder has made its targets. The game itself (`stompwalk`) is the page's:
# stompwalk.js, .wasm and .data (the content and the cut-down font, packed) in STOMPWALK_WEB_SITE with the
# page of web/ (the target `web_site`). Every other executable (the tests, the tools, and `stompwalk-node`, the game for node) runs
# under node on the machine's own files.
set(STOMPWALK_WEB_SITE ${PROJECT_BINARY_DIR}/site CACHE PATH "where the browser build's page goes")
set(web_js ${PROJECT_SOURCE_DIR}/engine/core/web)
set(web_node_options -sENVIRONMENT=node -sNODERAWFS=1 -sEXIT_RUNTIME=1 "SHELL:--pre-js ${web_js}/node_pre.js"
                     "SHELL:--js-library ${web_js}/persist.js" "SHELL:--js-library ${web_js}/page.js")

function(sw_web_executables dir)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(t ${targets})
        get_target_property(type ${t} TYPE)
        if(type STREQUAL "EXECUTABLE" AND NOT t STREQUAL "stompwalk")
            target_sources(${t} PRIVATE ${PROJECT_SOURCE_DIR}/cmake/web/node_pid.cpp)
            target_link_options(${t} PRIVATE ${web_node_options})
            set_target_properties(${t} PROPERTIES CROSSCOMPILING_EMULATOR "${web_node_runner}")
            # Tests link without the slow whole-program optimizer.
            if(t MATCHES "^(test_|fuzz_)")
                target_link_options(${t} PRIVATE -O1)
            endif()
        endif()
    endforeach()
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(d ${subdirs})
        sw_web_executables(${d})
    endforeach()
endfunction()

function(sw_web_finish)
    sw_web_executables(${PROJECT_SOURCE_DIR})

    get_target_property(game_sources stompwalk SOURCES)
    get_target_property(game_dir stompwalk SOURCE_DIR)
    list(TRANSFORM game_sources PREPEND ${game_dir}/)
    add_executable(stompwalk-node ${game_sources})
    target_link_libraries(stompwalk-node PRIVATE game_game)
    target_compile_definitions(stompwalk-node PRIVATE STOMPWALK_VERSION="${PROJECT_VERSION}")
    target_sources(stompwalk-node PRIVATE ${PROJECT_SOURCE_DIR}/cmake/web/node_pid.cpp)
    target_link_options(stompwalk-node PRIVATE ${web_node_options})
    set_target_properties(stompwalk-node PROPERTIES CROSSCOMPILING_EMULATOR "${web_node_runner}")

    set(font ${PROJECT_BINARY_DIR}/web-font/stompwalk.ttf)
    file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/assets/*)
    add_custom_command(OUTPUT ${font}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/web-font
        COMMAND ${PROJECT_SOURCE_DIR}/scripts/web-font ${PROJECT_SOURCE_DIR} ${font}
        DEPENDS ${PROJECT_SOURCE_DIR}/scripts/web-font ${content}
        COMMENT "Cutting the font down to the game's characters")
    add_custom_target(web_font DEPENDS ${font})
    add_dependencies(stompwalk web_font)
    set_target_properties(stompwalk PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${STOMPWALK_WEB_SITE}
                          LINK_DEPENDS "${web_js}/persist.js;${web_js}/persist_pre.js;${web_js}/page.js;${font};${content}")
    target_link_options(stompwalk PRIVATE
        -sENVIRONMENT=web -lidbfs.js "SHELL:--js-library ${web_js}/persist.js"
        "SHELL:--js-library ${web_js}/page.js"
        "SHELL:--pre-js ${web_js}/persist_pre.js"
        -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${PROJECT_BINARY_DIR}/web-funcs-page.json
        "SHELL:-sEXPORTED_RUNTIME_METHODS=[\"FS\"]"
        "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/assets@/assets"
        "SHELL:--preload-file ${font}@/fonts/stompwalk.ttf")
    # The page around the game: its own files, the sizes for its loading bar, the service worker, and the
    # compressed copies the server sends (scripts/web-pack).
    file(GLOB page_files CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/web/*)
    add_custom_command(OUTPUT ${STOMPWALK_WEB_SITE}/files.json
        COMMAND /usr/bin/python3 ${PROJECT_SOURCE_DIR}/scripts/web-pack ${STOMPWALK_WEB_SITE} ${PROJECT_SOURCE_DIR}
        DEPENDS stompwalk ${page_files} ${PROJECT_SOURCE_DIR}/scripts/web-pack
        COMMENT "Packing the page: its files, the offline copy's list, the compressed copies")
    add_custom_target(web_site ALL DEPENDS ${STOMPWALK_WEB_SITE}/files.json)
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL sw_web_finish)
