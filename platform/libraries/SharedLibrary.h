#pragma once

#include <QByteArrayView>
#include <QString>

#include <atomic>
#include <mutex>

// A C library that the program opens on its first use instead of linking it: the library and the
// libraries it brings cost start-up time and memory that a user who has not yet needed it does
// not need. Only the library's header is used at build time; each binding keeps a table of the
// functions it calls (see CryptoLibrary, ZipLibrary, and libcurl's in platform/http).

// Opens aName (its soname) with every symbol bound now and kept local; the handle is never closed,
// as a linked library stays until the program ends. nullptr and the loader's reason in aReason
// when it cannot be opened.
void *OpenSharedLibrary(const char *aName, QString &aReason);

// The symbol aName of aHandle; nullptr when the library lacks it.
void *SharedLibrarySymbol(void *aHandle, const char *aName);

// aFunction := the symbol aName of aHandle; false when the library lacks it.
template <class F> bool BindSymbol(void *aHandle, F &aFunction, const char *aName)
{
    void *symbol = SharedLibrarySymbol(aHandle, aName);
    aFunction = reinterpret_cast<F>(symbol);
    return symbol != nullptr;
}

// What the messages of a binding that cannot do without its library name.
struct TRequiredLibrary
{
    const char *Name;    // the soname, e.g. "libzip.so.4"
    const char *Kind;    // Polish, as in "Biblioteka %1", e.g. "ZIP"
    const char *Package; // the package that brings it
    const char *Version; // the least version with every function bound
};

// OpenSharedLibrary, raising Exception with a Polish message when the library cannot be opened.
void *OpenRequiredLibrary(const TRequiredLibrary &aLibrary);
[[noreturn]] void RequiredFunctionMissing(const TRequiredLibrary &aLibrary, const char *aName);

// BindSymbol, raising Exception with a Polish message when the library lacks the function.
template <class F> void BindRequired(const TRequiredLibrary &aLibrary, void *aHandle, F &aFunction, const char *aName)
{
    if (!BindSymbol(aHandle, aFunction, aName))
        RequiredFunctionMissing(aLibrary, aName);
}

// Whether a library whose file path holds aFragment (e.g. "/libcurl") is mapped into this
// process, however it came there (read from /proc/self/maps).
bool SharedLibraryMapped(QByteArrayView aFragment);

// A binding's table, filled by its loader on the first Get() from any thread. A loader that
// throws leaves the table unloaded; the next Get() tries again.
template <class Table> class TLazyLibrary
{
public:
    using TLoader = Table (*)();
    explicit constexpr TLazyLibrary(TLoader aLoader) : FLoader(aLoader) {}

    const Table &Get()
    {
        if (!FLoaded.load(std::memory_order_acquire)) {
            const std::lock_guard<std::mutex> lock(FLock);
            if (!FLoaded.load(std::memory_order_relaxed)) {
                FTable = FLoader();
                FLoaded.store(true, std::memory_order_release);
            }
        }
        return FTable;
    }

    bool Loaded() const { return FLoaded.load(std::memory_order_acquire); }

private:
    TLoader FLoader;
    Table FTable{};
    std::atomic<bool> FLoaded{false};
    std::mutex FLock;
};

// The table of a library the program cannot do without once it needs it, for a TLazyLibrary's
// loader: opened with OpenRequiredLibrary, each function bound by aBind (with BindRequired).
template <class Table>
Table LoadRequired(const TRequiredLibrary &aLibrary, void (*aBind)(const TRequiredLibrary &, void *, Table &))
{
    void *handle = OpenRequiredLibrary(aLibrary);
    Table table{};
    aBind(aLibrary, handle, table);
    return table;
}
