# sw_library(NAME DIR [LINKS...]): a static library of every .cpp in DIR (not recursive), with the
# repository root on its include path. Every library is also listed in the global property SW_LIBS, which
# the executables, tests and benchmarks link.
function(sw_library name dir)
    file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(NOT srcs)
        return()
    endif()
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARGN})
    set_property(GLOBAL APPEND PROPERTY SW_LIBS ${name})
endfunction()

function(sw_all_libs out)
    get_property(libs GLOBAL PROPERTY SW_LIBS)
    set(${out} ${libs} PARENT_SCOPE)
endfunction()
