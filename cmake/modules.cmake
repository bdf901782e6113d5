# Every top folder (or, with DIR, one folder of it) is one static library made of all the .cpp files
# below it, so that adding a file to a module needs no change to the build. LINKS are part of the
# library's interface (its headers include theirs); PRIVATE_LINKS only its .cpp files use, so that its
# users cannot include them by accident.
function(spelldash_library name)
    cmake_parse_arguments(ARG "" "DIR" "LINKS;PRIVATE_LINKS" ${ARGN})
    set(dir ${CMAKE_CURRENT_SOURCE_DIR})
    if(ARG_DIR)
        set(dir ${CMAKE_CURRENT_SOURCE_DIR}/${ARG_DIR})
    endif()
    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${dir}/*.cpp)
    if(sources)
        add_library(${name} STATIC ${sources})
        target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} PUBLIC ${ARG_LINKS})
        if(ARG_PRIVATE_LINKS)
            target_link_libraries(${name} PRIVATE ${ARG_PRIVATE_LINKS})
        endif()
    else()
        add_library(${name} INTERFACE)
        target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
        target_link_libraries(${name} INTERFACE ${ARG_LINKS})
    endif()
endfunction()

# One test executable per folder under tests/ that holds *_test.cpp files, named after the folder
# (tests/engine/ecs -> engine_ecs_tests), registered with CTest test by test.
function(spelldash_tests_in dir)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${dir}/*_test.cpp)
    set(dirs "")
    foreach(f ${all})
        get_filename_component(d ${f} DIRECTORY)
        list(APPEND dirs ${d})
    endforeach()
    list(REMOVE_DUPLICATES dirs)
    foreach(d ${dirs})
        file(GLOB sources CONFIGURE_DEPENDS ${d}/*_test.cpp ${d}/*_fixture.cpp)
        file(RELATIVE_PATH rel ${dir} ${d})
        string(REPLACE "/" "_" target "${rel}")
        set(target "${target}_tests")
        add_executable(${target} ${sources} ${PROJECT_SOURCE_DIR}/app/choice/local_kits.cpp)
        # Tests stand outside the layering: some make SDL events or read PNG files themselves.
        target_link_libraries(${target} PRIVATE spelldash_all SDL2::SDL2 ${SPELLDASH_STB} GTest::gtest GTest::gmock
                                                GTest::gtest_main)
        target_compile_definitions(${target} PRIVATE SPELLDASH_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                                     SPELLDASH_BINARY_DIR="${PROJECT_BINARY_DIR}")
        gtest_discover_tests(${target} WORKING_DIRECTORY ${PROJECT_SOURCE_DIR} DISCOVERY_TIMEOUT 60
                             PROPERTIES ENVIRONMENT "SPELLDASH_ASSETS=${PROJECT_SOURCE_DIR}/assets")
    endforeach()
endfunction()
