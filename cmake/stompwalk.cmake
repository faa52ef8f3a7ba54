# The layers of the code, lowest first. A folder's library sees (on its include path) only its own layer and
# the layers below it, so an include that goes up does not build:
#   engine <- core <- gameplay, services <- ui <- wardrobe <- game <- app, tools, tests, bench
# Each layer gets a folder of links in the build tree, one per folder it may include ("core" -> ../core).
set(SW_SEES_core engine core)
set(SW_SEES_gameplay engine core gameplay)
set(SW_SEES_services engine core services)
set(SW_SEES_ui engine core gameplay services ui)
set(SW_SEES_wardrobe engine core gameplay services ui wardrobe)
set(SW_SEES_game engine core gameplay services ui wardrobe game)

# sw_layer_view(LAYER OUT): the include folder of LAYER, made on first use.
function(sw_layer_view layer out)
    if(NOT DEFINED SW_SEES_${layer})
        message(FATAL_ERROR "${layer} is not a layer of the game")
    endif()
    set(view ${PROJECT_BINARY_DIR}/layers/${layer})
    foreach(dir ${SW_SEES_${layer}})
        if(NOT EXISTS ${view}/${dir})
            file(MAKE_DIRECTORY ${view})
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${dir} ${view}/${dir} SYMBOLIC)
        endif()
    endforeach()
    set(${out} ${view} PARENT_SCOPE)
endfunction()

# engine/'s modules do not share one folder: each sees itself and the modules it links (and, through their
# headers, what those link in turn), in a folder of its own with links under engine/.
function(sw_engine_view module modules out)
    set(view ${PROJECT_BINARY_DIR}/layers/engine_${module})
    foreach(dir ${modules})
        if(NOT EXISTS ${view}/engine/${dir})
            file(MAKE_DIRECTORY ${view}/engine)
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/engine/${dir} ${view}/engine/${dir} SYMBOLIC)
        endif()
    endforeach()
    set(${out} ${view} PARENT_SCOPE)
endfunction()

# The platform's headers (SDL, OpenGL, Bullet) belong to engine/: in the game's layers each of them is found
# first in this folder, where it stops the build. <GL/gl.h> and <bullet/...> sit in the compiler's own
# folders, so leaving them off the include path would not be enough.
set(SW_NO_PLATFORM ${PROJECT_BINARY_DIR}/layers/no-platform)
foreach(header SDL.h SDL_mixer.h SDL_ttf.h SDL2/SDL.h SDL2/SDL_mixer.h SDL2/SDL_ttf.h GL/gl.h GL/glcorearb.h
               GL/glext.h GLES3/gl3.h EGL/egl.h btBulletDynamicsCommon.h btBulletCollisionCommon.h
               bullet/btBulletDynamicsCommon.h bullet/btBulletCollisionCommon.h)
    file(CONFIGURE OUTPUT ${SW_NO_PLATFORM}/${header}
         CONTENT "#error \"<${header}> is the platform's: only engine/ includes it\"\n")
endforeach()

# sw_library(NAME DIR [LINKS...] [PRIVATE LIBS...]): a static library of every .cpp in DIR and its subfolders,
# whose layer is the first folder of DIR below the repository root. LINKS are what its headers need as well
# (the layers and modules below it, a library whose headers its own include); PRIVATE are what only its
# sources use (a third-party library the headers keep to themselves). Every library is also listed in the
# global property SW_LIBS, which the executables, tests and benchmarks link.
function(sw_library name dir)
    cmake_parse_arguments(PARSE_ARGV 2 arg "" "" "PRIVATE")
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" layer "${rel}")
    add_library(${name} STATIC ${srcs})
    if(layer STREQUAL "engine")
        string(REGEX REPLACE "^engine/([^/]+).*" "\\1" module "${rel}")
        set(modules ${module})
        foreach(lib ${arg_UNPARSED_ARGUMENTS} ${arg_PRIVATE})
            if(lib MATCHES "^engine_(.+)$")
                list(APPEND modules ${CMAKE_MATCH_1})
            endif()
        endforeach()
        sw_engine_view(${module} "${modules}" view)
    else()
        sw_layer_view(${layer} view)
        target_include_directories(${name} BEFORE PRIVATE ${SW_NO_PLATFORM})
    endif()
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC ${arg_UNPARSED_ARGUMENTS})
    if(arg_PRIVATE)
        target_link_libraries(${name} PRIVATE ${arg_PRIVATE})
    endif()
    if(STOMPWALK_UNITY AND NOT name IN_LIST SW_NO_UNITY)
        set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${SW_UNITY_BATCH})
    endif()
    set_property(GLOBAL APPEND PROPERTY SW_LIBS ${name})
endfunction()

function(sw_all_libs out)
    get_property(libs GLOBAL PROPERTY SW_LIBS)
    set(${out} ${libs} PARENT_SCOPE)
endfunction()
