/*
 * Opens libcurl at run time and fills a table of function pointers, through which the HTTP code
 * calls the library. Curl() reaches Load() through the lazy holder; Load() opens the library,
 * looks up the functions and then runs curl_global_init. A failure at any of these steps leaves as
 * EIdException, so Load() never returns a half-filled table.
 */
#include "platform/http/CurlLibrary.h"

#include "platform/http/HttpExceptions.h"
#include "platform/libraries/SharedLibrary.h"

namespace {

// The library's soname: the ABI the header above describes.
constexpr const char *LibraryName = "libcurl.so.4";

// Raised as the HTTP client's own error, which its callers report as a failed request.
template <class F> void Bind(void *aHandle, F &aFunction, const char *aName)
{
    // A missing name ends the load here; a null pointer left in the table would crash only when
    // first called, far from the cause.
    if (!BindSymbol(aHandle, aFunction, aName)) {
        throw EIdException(QStringLiteral("Biblioteka HTTP %1 nie ma funkcji %2; zainstaluj libcurl w wersji 7.85 "
                                          "lub nowszej.")
                               .arg(QLatin1String(LibraryName), QLatin1String(aName)));
    }
}

TCurlLibrary Load()
{
    QString reason;
    void *handle = OpenSharedLibrary(LibraryName, reason);
    if (!handle) {
        throw EIdException(QStringLiteral("Nie można wczytać biblioteki HTTP %1 (%2); połączenie z serwerem jest "
                                          "niemożliwe. Zainstaluj pakiet libcurl4.")
                               .arg(QLatin1String(LibraryName), reason));
    }
    // Starts with null pointers. A function added to the struct needs its own Bind line below, or
    // its pointer stays null without any error.
    TCurlLibrary library{};
    Bind(handle, library.global_init, "curl_global_init");
    Bind(handle, library.version_info, "curl_version_info");
    Bind(handle, library.easy_init, "curl_easy_init");
    Bind(handle, library.easy_setopt, "curl_easy_setopt");
    Bind(handle, library.easy_perform, "curl_easy_perform");
    Bind(handle, library.easy_getinfo, "curl_easy_getinfo");
    Bind(handle, library.easy_reset, "curl_easy_reset");
    Bind(handle, library.easy_cleanup, "curl_easy_cleanup");
    Bind(handle, library.easy_strerror, "curl_easy_strerror");
    Bind(handle, library.slist_append, "curl_slist_append");
    Bind(handle, library.slist_free_all, "curl_slist_free_all");
    Bind(handle, library.mime_init, "curl_mime_init");
    Bind(handle, library.mime_addpart, "curl_mime_addpart");
    Bind(handle, library.mime_name, "curl_mime_name");
    Bind(handle, library.mime_data, "curl_mime_data");
    Bind(handle, library.mime_filedata, "curl_mime_filedata");
    Bind(handle, library.mime_filename, "curl_mime_filename");
    Bind(handle, library.mime_type, "curl_mime_type");
    Bind(handle, library.mime_free, "curl_mime_free");
    Bind(handle, library.multi_init, "curl_multi_init");
    Bind(handle, library.multi_add_handle, "curl_multi_add_handle");
    Bind(handle, library.multi_remove_handle, "curl_multi_remove_handle");
    Bind(handle, library.multi_perform, "curl_multi_perform");
    Bind(handle, library.multi_info_read, "curl_multi_info_read");
    Bind(handle, library.multi_poll, "curl_multi_poll");
    Bind(handle, library.multi_cleanup, "curl_multi_cleanup");
    // Called through the table, so it must follow its Bind line, and it must run before any easy
    // or multi handle is made.
    if (library.global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
        // The handle stays open: a failed initialisation may have left state behind in it.
        throw EIdException(QStringLiteral("Nie można zainicjować biblioteki HTTP %1.").arg(QLatin1String(LibraryName)));
    }
    // A library missing a function stays open too: never closed, as a linked one would stay.
    return library;
}

TLazyLibrary<TCurlLibrary> Library{&Load};

} // namespace

const TCurlLibrary &Curl()
{
    return Library.Get();
}

bool CurlLoaded()
{
    return Library.Loaded();
}

bool CurlLibraryMapped()
{
    // Looks at the process's mappings instead of asking Library, so it can be true while
    // CurlLoaded() is false, as when another library has brought libcurl in.
    return SharedLibraryMapped("/libcurl");
}
