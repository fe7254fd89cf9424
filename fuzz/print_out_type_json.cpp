// A print-out type as the server answers it: the object's own fields and its three files' JSON
// (TApplicationPrintOutTypeAttachment::CreateFromJSON), then written back as its save's JSON. Any
// text must build the type or raise the conversion error; never crash.
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterFileAttachmentClasses();
        RegisterApplicationPrintOutTypeClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TApplicationPrintOutTypeAttachment> type =
            TApplicationPrintOutTypeAttachment::CreateFromJSON(text);
        static_cast<void>(type->SaveToJSON());
        static_cast<void>(type->LayoutAttachment()->CacheFileName());
    } catch (const Exception &) {
    }
    return 0;
}
