#pragma once

#include <zip.h>

// libzip, opened on first use (see SharedLibrary.h): the program needs it only to unpack an update
// or to pack and unpack reports, never to start (it brings libcrypto and libbz2 with it). Each
// member bears the name of the library's function it calls and its type.
#define TESSARIA_ZIP_FUNCTIONS(X)                                                                                      \
    X(zip_open)                                                                                                        \
    X(zip_close)                                                                                                       \
    X(zip_discard)                                                                                                     \
    X(zip_strerror)                                                                                                    \
    X(zip_error_init_with_code)                                                                                        \
    X(zip_error_strerror)                                                                                              \
    X(zip_error_fini)                                                                                                  \
    X(zip_get_num_entries)                                                                                             \
    X(zip_get_name)                                                                                                    \
    X(zip_name_locate)                                                                                                 \
    X(zip_stat_init)                                                                                                   \
    X(zip_stat_index)                                                                                                  \
    X(zip_fopen_index)                                                                                                 \
    X(zip_fread)                                                                                                       \
    X(zip_fclose)                                                                                                      \
    X(zip_file_get_external_attributes)                                                                                \
    X(zip_file_set_external_attributes)                                                                                \
    X(zip_file_add)                                                                                                    \
    X(zip_file_set_comment)                                                                                            \
    X(zip_set_archive_comment)                                                                                         \
    X(zip_set_file_compression)                                                                                        \
    X(zip_source_buffer)                                                                                               \
    X(zip_source_file)                                                                                                 \
    X(zip_source_free)

struct TZipLibrary
{
#define TESSARIA_ZIP_MEMBER(name) decltype(&::name) name;
    TESSARIA_ZIP_FUNCTIONS(TESSARIA_ZIP_MEMBER)
#undef TESSARIA_ZIP_MEMBER
};

// The library, loaded and looked up by the first call, from any thread. Raises Exception with a
// Polish message when it is missing or lacks a function.
const TZipLibrary &Zip();
