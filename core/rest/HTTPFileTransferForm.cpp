#include "core/rest/HTTPFileTransferForm.h"

#include "platform/seam/Seam.h"

namespace {

TSeam<THttpFileTransferHandlers> &HandlersSeam()
{
    static TSeam<THttpFileTransferHandlers> seam;
    return seam;
}

} // namespace

void CreateHttpFileTransfer(const QString &AUrl, const QString &AUserName, const QString &AUserPassword)
{
    const THttpFileTransferHandlers handlers = HandlersSeam().Get();
    if (handlers.Create)
        handlers.Create(AUrl, AUserName, AUserPassword);
}

void FreeHttpFileTransfer()
{
    const THttpFileTransferHandlers handlers = HandlersSeam().Get();
    if (handlers.Free)
        handlers.Free();
}

THttpFileTransferHandlers SetHttpFileTransferHandlers(THttpFileTransferHandlers aHandlers)
{
    return HandlersSeam().Set(std::move(aHandlers));
}
