# Build speed for CI on a small machine. tessaria_speed_up_build(), called once at the end of the
# top-level CMakeLists.txt, walks every target of the tree:
# - each library of the program (static, or shared in the sanitizer build; defined outside tests/,
#   bench/, fuzz/ and tools/) compiles in batches of 16 sources (tessaria_unity_build), which parses
#   the Qt headers and emits their templates' code once per batch instead of once per file. The
#   files of a batch share one translation unit, so their file-local names (anonymous-namespace or
#   static helpers, constants, using-directives, macros) must not clash: each file names its own.
#   A library that cannot compile so sets the target property TESSARIA_NO_UNITY to opt out, with a
#   comment why;
# - every program and library defined under tests/ (test programs, their support libraries,
#   screenshot programs) compiles as a unity build too, in batches of TESSARIA_TEST_UNITY_BATCH_SIZE:
#   each test file instantiates GoogleTest's and Qt's templates anew, and a batch does so once. Test
#   files give their file-local helpers names of their own; a file that cannot share a batch sets
#   the source property SKIP_UNITY_BUILD_INCLUSION and says why; a target opts out as a library does;
# - the moc output of a target built in batches compiles in its last batch (tessaria_unity_build); a
#   program of one source file outside fuzz/ is built so as well, its source and its moc output;
# - every target's moc runs through cmake/moc.sh.in (tessaria_moc_program), which leaves out the
#   compiler's own include folders AUTOMOC adds: moc followed Qt's headers into the standard library,
#   most of its time, and writes byte for byte the same without it;
# - with g++, every target outside tests/ reuses one precompiled header, the standard library and
#   Qt Core, compiled once by a small donor target, since all those targets share the same flags.
#   The donor links Qt Core alone: its macro definitions are the ones every target has. The test
#   code reuses a header of its own, with GoogleTest too, compiled with the tests' flags: g++ writes
#   a precompiled header that differs from one run to the next even from the same input, but the
#   compiler cache stores it like an object, so the sanitizer build's copy is the normal build's,
#   and the test objects, whose hash includes it, still come from the cache (below). A test batch
#   compiles in about a tenth less time with it. The clang build (the fuzz targets) has none: the
#   compiler cache cannot store clang's header, which records the build folder's path, so every
#   object using it missed the cache in a clone in another folder. Without it that build takes
#   about a tenth longer from an empty cache (7.5 minutes against 6.9 on two cores) and half a
#   minute instead of five from a filled one.
# - the targets under tests/ (test programs, their helpers and fixtures) carry the property
#   TESSARIA_TEST_CODE and compile at -O0, with the same flags in the normal and the sanitizer build
#   (CMakeLists.txt instruments only the program's own code): the sanitizer build takes the test
#   objects the normal build compiled from the compiler cache, when both builds are configured with
#   the same build type and flags, as tools/test does. Their moc output compiles as a unit of its
#   own: the file that would put it into a batch lies in the build folder, and a batch including it
#   would differ between the two builds. With line tables only (-g1, as CI builds), -O0 compiles a
#   test batch in about a quarter less processor time than -O1 (the data set's tests with the
#   tests' precompiled header: 16.6 against 24 seconds; the companies' first batch, without it: 50
#   against 62), and the tests' objects are the larger part of the normal build on a small machine;
#   the tests' own code only drives the program's libraries, which keep the build's level. Test
#   code builds without g++'s possibly-uninitialised warning, which the sanitizer build cannot have
#   (see CMakeLists.txt) and which must not differ between the builds.

set(TESSARIA_PCH_HEADERS
    <algorithm> <array> <chrono> <cstdint> <functional> <limits> <memory> <mutex> <optional> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QJsonValue> <QList> <QString> <QStringList>)

set(TESSARIA_TEST_COMPILE_OPTIONS -O0 -Wno-maybe-uninitialized)

# The top folders whose libraries serve only the benchmarks, fuzz targets and tools: they compile
# file by file (the tests' own targets are batched apart, see below).
set(TESSARIA_NO_UNITY_FOLDERS bench fuzz tools)

# The test programs' batch, of the same size as the libraries'. 16 files a batch: two batches of 8
# compiled as one cost about a seventh less processor time (headers parsed and templates
# instantiated once), which is what a small machine's build time hangs on; a larger machine still
# has batches enough to keep its cores busy.
set(TESSARIA_TEST_UNITY_BATCH_SIZE 16)

# A donor compiles one precompiled header from an empty source with the flags its users share.
function(tessaria_pch_donor name)
    set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${ARGN})
endfunction()

# tessaria_pch_checksum(donor): the checksum of the donor's precompiled header in a file beside it,
# which ccache hashes for each file compiled with the header instead of the header itself (some
# 160 MB). Every target that uses the header waits for it (tessaria_speed_up_build).
function(tessaria_pch_checksum donor)
    set(pch ${CMAKE_BINARY_DIR}/CMakeFiles/${donor}.dir/cmake_pch.hxx.gch)
    add_custom_command(OUTPUT ${pch}.sum
        COMMAND ${CMAKE_COMMAND} -DPCH=${pch} -P ${PROJECT_SOURCE_DIR}/cmake/PchChecksum.cmake
        DEPENDS ${donor} ${pch} ${PROJECT_SOURCE_DIR}/cmake/PchChecksum.cmake VERBATIM)
    add_custom_target(${donor}_checksum DEPENDS ${pch}.sum)
endfunction()

function(tessaria_collect_targets dir out)
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(sub ${subdirs})
        tessaria_collect_targets(${sub} sub_targets)
        list(APPEND targets ${sub_targets})
    endforeach()
    set(${out} ${targets} PARENT_SCOPE)
endfunction()

# tessaria_unity_build(target batch_size): the target's sources compile in batches of batch_size,
# unless the target opts out (TESSARIA_NO_UNITY); its moc output (AUTOMOC's mocs_compilation.cpp,
# generated at build time) in the last batch unless it is test code: compiled alone it would load
# the precompiled header and parse the target's headers once more, even where it is empty.
# The batch files are written here rather than by CMake's own unity build, which names each source
# by its absolute path: a batch names it from the tree's root (made one of the target's include
# folders here, which a plain program's are not otherwise) and the moc output from the batch's own
# folder, so that the same batch of a clone in another folder is the same file, and the compiler
# cache, which takes paths below its base folder as relative ones, finds what the other clone
# compiled. A source outside the tree (generated in the build folder) or marked
# SKIP_UNITY_BUILD_INCLUSION compiles on its own.
function(tessaria_unity_build target batch_size)
    get_target_property(no_unity ${target} TESSARIA_NO_UNITY)
    if(no_unity)
        return()
    endif()
    get_target_property(source_dir ${target} SOURCE_DIR)
    get_target_property(binary_dir ${target} BINARY_DIR)
    get_target_property(sources ${target} SOURCES)
    set(members)
    foreach(source ${sources})
        if(NOT source MATCHES "\\.cpp$")
            continue()
        endif()
        cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${source_dir} NORMALIZE OUTPUT_VARIABLE path)
        cmake_path(IS_PREFIX CMAKE_BINARY_DIR ${path} NORMALIZE generated)
        cmake_path(IS_PREFIX PROJECT_SOURCE_DIR ${path} NORMALIZE in_tree)
        get_source_file_property(skip ${path} TARGET_DIRECTORY ${target} SKIP_UNITY_BUILD_INCLUSION)
        if(in_tree AND NOT generated AND NOT skip)
            list(APPEND members ${path})
        endif()
    endforeach()
    list(REMOVE_DUPLICATES members)
    get_target_property(automoc ${target} AUTOMOC)
    get_target_property(test_code ${target} TESSARIA_TEST_CODE)
    set(mocs)
    if(automoc AND NOT test_code)
        get_target_property(autogen_dir ${target} AUTOGEN_BUILD_DIR)
        if(NOT autogen_dir)
            set(autogen_dir ${binary_dir}/${target}_autogen)
        endif()
        set(mocs ${autogen_dir}/mocs_compilation.cpp)
        file(RELATIVE_PATH mocs_include ${binary_dir} ${mocs})
    endif()
    list(LENGTH members count)
    if(count EQUAL 0 AND NOT mocs)
        return()
    endif()
    set(index 0)
    set(batch 0)
    set(content "")
    set(batches)
    foreach(path ${members})
        file(RELATIVE_PATH include ${PROJECT_SOURCE_DIR} ${path})
        string(APPEND content "#include \"${include}\"\n")
        math(EXPR index "${index} + 1")
        math(EXPR rest "${index} % ${batch_size}")
        if(rest EQUAL 0 AND NOT index EQUAL count)
            list(APPEND batches "${content}")
            set(content "")
        endif()
    endforeach()
    if(mocs)
        string(APPEND content "#include \"${mocs_include}\"\n")
        set_source_files_properties(${mocs} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    endif()
    list(APPEND batches "${content}")
    set(batch_files)
    foreach(content IN LISTS batches)
        set(file ${binary_dir}/${target}_batch_${batch}.cpp)
        file(CONFIGURE OUTPUT ${file} CONTENT "// Written by CMake: one batch of ${target}'s sources.\n${content}")
        list(APPEND batch_files ${file})
        math(EXPR batch "${batch} + 1")
    endforeach()
    set_source_files_properties(${members} TARGET_DIRECTORY ${target} PROPERTIES HEADER_FILE_ONLY ON)
    set_source_files_properties(${batch_files} TARGET_DIRECTORY ${target} PROPERTIES SKIP_AUTOGEN ON)
    target_sources(${target} PRIVATE ${batch_files})
    target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        # g++ takes a batched file for a header and warns of every class that derives from or
        # holds a type of its anonymous namespace (a test of a fixture there): in a header
        # each including file would get a type of its own, in a batch the file is compiled once.
        target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
    endif()
endfunction()

# AUTOMOC runs moc through cmake/moc.sh.in, which leaves out the compiler's own include folders.
# Answers moc itself where the compiler names no folders of its own.
function(tessaria_moc_program out)
    get_target_property(moc Qt6::moc IMPORTED_LOCATION)
    if(NOT CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        set(${out} ${moc} PARENT_SCOPE)
        return()
    endif()
    set(cases)
    foreach(dir ${CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES})
        list(APPEND cases "    \"-I${dir}\"")
    endforeach()
    list(JOIN cases " | \\\n" SYSTEM_INCLUDE_CASES)
    set(MOC_PROGRAM ${moc})
    configure_file(${PROJECT_SOURCE_DIR}/cmake/moc.sh.in ${CMAKE_BINARY_DIR}/moc.sh @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
    set(${out} ${CMAKE_BINARY_DIR}/moc.sh PARENT_SCOPE)
endfunction()

function(tessaria_speed_up_build)
    set(precompile OFF)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND NOT CMAKE_DISABLE_PRECOMPILE_HEADERS)
        set(precompile ON)
        tessaria_pch_donor(tessaria_pch Qt6::Core)
        target_precompile_headers(tessaria_pch PRIVATE ${TESSARIA_PCH_HEADERS})
        tessaria_pch_checksum(tessaria_pch)
    endif()
    if(precompile AND TARGET test_support)
        tessaria_pch_donor(tessaria_test_pch Qt6::Core GTest::gtest)
        set_target_properties(tessaria_test_pch PROPERTIES TESSARIA_TEST_CODE ON)
        target_compile_options(tessaria_test_pch PRIVATE ${TESSARIA_TEST_COMPILE_OPTIONS})
        target_precompile_headers(tessaria_test_pch PRIVATE ${TESSARIA_PCH_HEADERS} <gtest/gtest.h>)
        tessaria_pch_checksum(tessaria_test_pch)
    endif()

    tessaria_moc_program(moc_program)

    tessaria_collect_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^tessaria_(test_)?pch$" OR NOT type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        get_target_property(automoc ${target} AUTOMOC)
        if(automoc)
            set_target_properties(${target} PROPERTIES AUTOMOC_EXECUTABLE ${moc_program})
        endif()
        get_target_property(source_dir ${target} SOURCE_DIR)
        file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source_dir})
        string(REGEX REPLACE "/.*" "" top_folder "${relative}")
        set(test_code OFF)
        if(top_folder STREQUAL "tests")
            set(test_code ON)
            set_target_properties(${target} PROPERTIES TESSARIA_TEST_CODE ON)
            target_compile_options(${target} PRIVATE ${TESSARIA_TEST_COMPILE_OPTIONS})
            # GoogleTest's own definition, also where a target (a helper program) does not link it:
            # the tests' precompiled header holds GoogleTest, and g++ takes it only where the
            # definitions it depends on match.
            target_compile_definitions(${target} PRIVATE GTEST_HAS_PTHREAD=1)
            tessaria_unity_build(${target} ${TESSARIA_TEST_UNITY_BATCH_SIZE})
        elseif(type MATCHES "^(STATIC|SHARED)_LIBRARY$" AND NOT top_folder IN_LIST TESSARIA_NO_UNITY_FOLDERS)
            tessaria_unity_build(${target} 16)
        elseif(type STREQUAL "EXECUTABLE" AND NOT top_folder STREQUAL "fuzz")
            # A program of one source file (a benchmark, a tool, a program's main) takes its moc
            # output into the same unit: one batch, nothing that could clash.
            get_target_property(sources ${target} SOURCES)
            list(FILTER sources INCLUDE REGEX "\\.cpp$")
            list(LENGTH sources source_count)
            if(source_count EQUAL 1)
                tessaria_unity_build(${target} 8)
            endif()
        endif()
        get_target_property(libs ${target} LINK_LIBRARIES)
        # A target that links nothing (a plain helper program) has no Qt to precompile; the
        # sanitizer build's options object, which every program links, does not count.
        list(REMOVE_ITEM libs sanitizer_options)
        if(precompile AND libs AND test_code)
            target_precompile_headers(${target} REUSE_FROM tessaria_test_pch)
            add_dependencies(${target} tessaria_test_pch_checksum)
            # A test target's moc output compiles on its own (see above), mostly empty: loading the
            # header (1.5 s) would cost it more than parsing what it includes.
            get_target_property(automoc ${target} AUTOMOC)
            if(automoc)
                get_target_property(binary_dir ${target} BINARY_DIR)
                set_source_files_properties(${binary_dir}/${target}_autogen/mocs_compilation.cpp TARGET_DIRECTORY
                                            ${target} PROPERTIES SKIP_PRECOMPILE_HEADERS ON)
            endif()
        elseif(precompile AND libs)
            target_precompile_headers(${target} REUSE_FROM tessaria_pch)
            add_dependencies(${target} tessaria_pch_checksum)
        endif()
    endforeach()
endfunction()
