# The layers of the code, lowest first. A folder's library sees (on its include path) only its own layer and
# the layers below it, so an include that goes up does not build:
#   engine <- core <- gameplay, services <- ui <- wardrobe <- game <- app, tools, tests, bench
# Each layer gets a folder of links in the build tree, one per folder it may include ("core" -> ../core).
set(SW_SEES_engine engine)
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

# sw_library(NAME DIR [LINKS...]): a static library of every .cpp in DIR and its subfolders, whose layer is
# the first folder of DIR below the repository root. Every library is also listed in the global property
# SW_LIBS, which the executables, tests and benchmarks link.
function(sw_library name dir)
    file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${dir})
    string(REGEX REPLACE "/.*" "" layer "${rel}")
    sw_layer_view(${layer} view)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${view})
    target_link_libraries(${name} PUBLIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY SW_LIBS ${name})
endfunction()

function(sw_all_libs out)
    get_property(libs GLOBAL PROPERTY SW_LIBS)
    set(${out} ${libs} PARENT_SCOPE)
endfunction()
