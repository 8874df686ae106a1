# Helpers shared by the folders' CMakeLists.

set(ZOL_DATA_DIR ${PROJECT_SOURCE_DIR}/data)

# zol_headers(TARGET SCOPE FOLDER [FILES header...]): gives TARGET (and, with PUBLIC or
# INTERFACE, whatever links it) the headers of FOLDER as "FOLDER/name.h", and nothing else of the
# tree. The include root in the build folder holds a link to FOLDER alone (or to the FILES named
# in it), so that a header of a library that is not linked is not found: an include the layers do
# not allow fails to compile.
function(zol_headers target scope folder)
    cmake_parse_arguments(ARG "" "NAME" "FILES" ${ARGN})
    if(NOT ARG_NAME)
        string(REPLACE "/" "_" ARG_NAME ${folder})
    endif()
    set(root ${PROJECT_BINARY_DIR}/include/${ARG_NAME})
    if(ARG_FILES)
        file(MAKE_DIRECTORY ${root}/${folder})
        foreach(header ${ARG_FILES})
            get_filename_component(name ${header} NAME)
            file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder}/${name} ${root}/${folder}/${name}
                 SYMBOLIC)
        endforeach()
    else()
        get_filename_component(parent ${root}/${folder} DIRECTORY)
        file(MAKE_DIRECTORY ${parent})
        file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
    endif()
    target_include_directories(${target} ${scope} ${root})
endfunction()

# Adds every direct subfolder of the current folder that has a CMakeLists.txt, so that a new
# tool or test folder needs no edit of its parent.
function(zol_add_subfolders)
    file(GLOB children LIST_DIRECTORIES true RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}
         ${CMAKE_CURRENT_SOURCE_DIR}/*)
    list(SORT children)
    foreach(child ${children})
        if(IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${child}
           AND EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${child}/CMakeLists.txt)
            add_subdirectory(${child})
        endif()
    endforeach()
endfunction()

# zol_test(NAME source... [LIBS lib...] [POSTGRESQL_ONLY]): one GoogleTest executable whose
# tests CTest runs one by one, in a scratch folder of their own. Every test may build its files
# with the formats' writers (zol_formats, which needs nothing else). POSTGRESQL_ONLY: tests of
# what only PostgreSQL has, run against it alone (zol_test_against_postgresql).
function(zol_test name)
    cmake_parse_arguments(ARG "POSTGRESQL_ONLY" "" "LIBS" ${ARGN})
    add_executable(${name} ${ARG_UNPARSED_ARGUMENTS})
    target_link_libraries(${name} PRIVATE ${ARG_LIBS} zol_formats GTest::gtest GTest::gtest_main)
    target_compile_definitions(${name} PRIVATE ZOL_DATA_DIR="${ZOL_DATA_DIR}"
                                               ZOL_BINARY_DIR="${PROJECT_BINARY_DIR}")
    set(workdir ${CMAKE_CURRENT_BINARY_DIR}/${name}.work)
    file(MAKE_DIRECTORY ${workdir})
    if(ARG_POSTGRESQL_ONLY)
        zol_test_against_postgresql(${name} FILTER "*")
        return()
    endif()
    gtest_discover_tests(${name} WORKING_DIRECTORY ${workdir} DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES)
endfunction()

# The private PostgreSQL cluster one ctest run shares (tests/common/CMakeLists.txt starts it).
set(ZOL_POSTGRES_FIXTURE_DIR ${PROJECT_BINARY_DIR}/postgres-cluster)

# zol_knows_postgres_cluster(TARGET): TARGET may include tests/common/postgres_cluster.h.
function(zol_knows_postgres_cluster target)
    target_compile_definitions(${target} PRIVATE
        ZOL_POSTGRES_CLUSTER_SCRIPT="${PROJECT_SOURCE_DIR}/tests/common/postgres_cluster.sh"
        ZOL_POSTGRES_FIXTURE_DIR="${ZOL_POSTGRES_FIXTURE_DIR}")
endfunction()

# zol_test_against_postgresql(NAME FILTER gtest-filter): the tests of the GoogleTest executable
# NAME that the filter takes, once more, named with .PostgreSQL, each with a fresh database of
# the run's PostgreSQL cluster as its store (ZOL_TEST_DATABASE=postgresql,
# tests/server/test_database.h). The filter leaves out what only a SQLite file has.
function(zol_test_against_postgresql name)
    cmake_parse_arguments(ARG "" "FILTER" "" ${ARGN})
    zol_knows_postgres_cluster(${name})
    gtest_discover_tests(${name} WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/${name}.work
                         DISCOVERY_TIMEOUT 30 NO_PRETTY_VALUES TEST_SUFFIX .PostgreSQL
                         TEST_FILTER ${ARG_FILTER}
                         PROPERTIES ENVIRONMENT ZOL_TEST_DATABASE=postgresql
                                    FIXTURES_REQUIRED zol_postgres LABELS postgresql)
endfunction()

# zol_program(FOLDER EXECUTABLE): the program in the current folder as the library zol_FOLDER
# (every source but main.cpp, so the tests link the whole program) and the executable built
# from main.cpp, installed beside the others.
function(zol_program folder executable)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
    add_library(zol_${folder} STATIC ${sources})
    zol_headers(zol_${folder} PUBLIC ${folder})
    target_link_libraries(zol_${folder} PUBLIC ${ARGN})
    add_executable(${executable} main.cpp)
    target_link_libraries(${executable} PRIVATE zol_${folder})
    # The C++ runtime linked in: loading and relocating the shared one was the larger part of
    # what the dynamic loader spent before each program's first screen.
    if(NOT ZOL_SANITIZE)
        target_link_options(${executable} PRIVATE -static-libstdc++ -static-libgcc)
    endif()
    install(TARGETS ${executable} RUNTIME DESTINATION ${CMAKE_INSTALL_LIBEXECDIR}/zolmath)
endfunction()
