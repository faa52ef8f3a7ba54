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

# libc++ of this toolchain has only <experimental/coroutine>; cmake/web/include brings it into std.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine
                    "SHELL:-isystem ${PROJECT_SOURCE_DIR}/cmake/web/include" "SHELL:-isystem ${web_headers}")
add_link_options(-fexceptions -mtail-call -sALLOW_MEMORY_GROWTH=1 -sSTACK_SIZE=1048576)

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
