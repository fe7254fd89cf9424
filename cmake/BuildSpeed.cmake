# Build speed for CI on a small machine. tessaria_speed_up_build(), called once at the end of the
# top-level CMakeLists.txt, walks every target of the tree:
# - each static library of the program (defined outside tests/, bench/, fuzz/ and tools/) compiles
#   as a unity build (its sources in batches of 8), which parses the Qt headers and emits their
#   templates' code once per batch instead of once per file. The files of a batch share one
#   translation unit, so their file-local names (anonymous-namespace or static helpers, constants,
#   using-directives, macros) must not clash: each file names its own. A library that cannot
#   compile so sets the target property TESSARIA_NO_UNITY to opt out, with a comment why;
# - with g++, every target reuses one of two precompiled headers: the standard library and Qt Core
#   for libraries and programs, the same plus GoogleTest for test programs. Each is compiled once
#   by a small donor target, since all targets share the same flags.
# clang (the fuzz build) would reject a header precompiled for other macro definitions, so there
# the targets compile without one.

set(TESSARIA_PCH_HEADERS
    <algorithm> <array> <chrono> <cstdint> <functional> <limits> <memory> <mutex> <optional> <vector>
    <QByteArray> <QDateTime> <QDir> <QFile> <QFileInfo> <QHash> <QJsonArray> <QJsonDocument> <QJsonObject>
    <QJsonValue> <QList> <QString> <QStringList>)

# The top folders whose libraries serve only the tests, benchmarks, fuzz targets and tools: they
# compile file by file.
set(TESSARIA_NO_UNITY_FOLDERS tests bench fuzz tools)

# A donor compiles one precompiled header from an empty source with the flags its users share.
function(tessaria_pch_donor name)
    set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
    file(CONFIGURE OUTPUT ${source} CONTENT "// The precompiled header's own translation unit.\n")
    add_library(${name} OBJECT EXCLUDE_FROM_ALL ${source})
    set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    target_link_libraries(${name} PRIVATE ${ARGN})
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

# A static library of the program compiles in batches, unless it opts out.
function(tessaria_unity_build target)
    get_target_property(source_dir ${target} SOURCE_DIR)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${source_dir})
    string(REGEX REPLACE "/.*" "" top_folder "${relative}")
    get_target_property(no_unity ${target} TESSARIA_NO_UNITY)
    if(NOT no_unity AND NOT top_folder IN_LIST TESSARIA_NO_UNITY_FOLDERS)
        set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 8)
    endif()
endfunction()

function(tessaria_speed_up_build)
    set(use_pch OFF)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
        set(use_pch ON)
        tessaria_pch_donor(tessaria_pch Qt6::Core)
        target_precompile_headers(tessaria_pch PRIVATE ${TESSARIA_PCH_HEADERS})
        tessaria_pch_donor(tessaria_test_pch Qt6::Core GTest::gtest)
        target_precompile_headers(tessaria_test_pch PRIVATE ${TESSARIA_PCH_HEADERS} <gtest/gtest.h>
                                  <QTemporaryDir>)
    endif()

    tessaria_collect_targets(${CMAKE_SOURCE_DIR} targets)
    foreach(target ${targets})
        get_target_property(type ${target} TYPE)
        if(target MATCHES "^tessaria_(test_)?pch$" OR NOT type MATCHES "^(STATIC_LIBRARY|EXECUTABLE)$")
            continue()
        endif()
        if(type STREQUAL "STATIC_LIBRARY")
            tessaria_unity_build(${target})
        endif()
        get_target_property(libs ${target} LINK_LIBRARIES)
        if(use_pch AND libs)
            # A target that links nothing (a plain test helper program) has no Qt to precompile.
            if(libs MATCHES "(^|;)(test_support|GTest::gtest|GTest::GTest)(;|$)")
                target_precompile_headers(${target} REUSE_FROM tessaria_test_pch)
            else()
                target_precompile_headers(${target} REUSE_FROM tessaria_pch)
            endif()
        endif()
    endforeach()
endfunction()
