/*
 * Passes the main window's create and free calls on to one pair of handlers kept for the whole
 * process.
 */
#include "core/rest/HTTPFileTransferForm.h"

namespace {

struct THandlers
{
    std::function<void(const QString &, const QString &, const QString &)> Create;
    std::function<void()> Free;
};

THandlers &Handlers()
{
    static THandlers handlers;
    return handlers;
}

} // namespace

void CreateHttpFileTransfer(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)
{
    // An empty std::function throws when called, so this test is what makes the call harmless
    // before installation.
    if (Handlers().Create)
        Handlers().Create(AUrl, AUserName, AUserPassword);
}

void FreeHttpFileTransfer()
{
    if (Handlers().Free)
        Handlers().Free();
}

void SetHttpFileTransferHandlers(
    std::function<void(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)> aCreate,
    std::function<void()> aFree)
{
    Handlers() = {std::move(aCreate), std::move(aFree)};
}
