#pragma once

#include <curl/curl.h>

// libcurl, opened by the program on its first use instead of at start: the library and the
// libraries it brings (TLS, compression, name lookup) cost start-up time and memory that a user
// who has not yet logged on does not need. Only the library's header is used at build time.
struct TCurlLibrary
{
    CURLcode (*global_init)(long aFlags);
    curl_version_info_data *(*version_info)(CURLversion aVersion);
    CURL *(*easy_init)();
    CURLcode (*easy_setopt)(CURL *aCurl, CURLoption aOption, ...);
    CURLcode (*easy_perform)(CURL *aCurl);
    CURLcode (*easy_getinfo)(CURL *aCurl, CURLINFO aInfo, ...);
    void (*easy_reset)(CURL *aCurl);
    void (*easy_cleanup)(CURL *aCurl);
    const char *(*easy_strerror)(CURLcode aCode);
    curl_slist *(*slist_append)(curl_slist *aList, const char *aText);
    void (*slist_free_all)(curl_slist *aList);
    curl_mime *(*mime_init)(CURL *aCurl);
    curl_mimepart *(*mime_addpart)(curl_mime *aMime);
    CURLcode (*mime_name)(curl_mimepart *aPart, const char *aName);
    CURLcode (*mime_data)(curl_mimepart *aPart, const char *aData, size_t aSize);
    CURLcode (*mime_filedata)(curl_mimepart *aPart, const char *aFileName);
    CURLcode (*mime_filename)(curl_mimepart *aPart, const char *aFileName);
    CURLcode (*mime_type)(curl_mimepart *aPart, const char *aType);
    void (*mime_free)(curl_mime *aMime);
    CURLM *(*multi_init)();
    CURLMcode (*multi_add_handle)(CURLM *aMulti, CURL *aCurl);
    CURLMcode (*multi_remove_handle)(CURLM *aMulti, CURL *aCurl);
    CURLMcode (*multi_perform)(CURLM *aMulti, int *aRunning);
    CURLMsg *(*multi_info_read)(CURLM *aMulti, int *aQueued);
    CURLMcode (*multi_poll)(CURLM *aMulti, curl_waitfd aExtra[], unsigned int aExtraCount, int aTimeoutMs, int *aCount);
    CURLMcode (*multi_cleanup)(CURLM *aMulti);
};

// The library, loaded, looked up and initialised (curl_global_init) by the first call, from any
// thread. Raises EIdException with a Polish message when it is missing or lacks a function.
const TCurlLibrary &Curl();

// Whether Curl() has loaded the library in this process.
bool CurlLoaded();

// Whether the library is mapped into this process at all (read from /proc/self/maps), however it
// came there.
bool CurlLibraryMapped();
