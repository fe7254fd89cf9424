// The form template's save JSON as it comes back (TPersonDocumentReportTemplates::CreateFromJSON,
// with its files under "FileAttachmentList") and the id tree its save answers (SetObjectIdFromList
// on a template holding a stored, a new and a deleted file): any text must build the template, be
// applied, or raise the conversion error; never crash, and a deleted file is freed once.
#include "core/attachments/FileAttachmentClasses.h"
#include "platform/exceptions/Exceptions.h"
#include "residents/model/PersonDocumentReportTemplates.h"

#include <cstddef>
#include <cstdint>

namespace {

std::unique_ptr<TPersonDocumentReportTemplates> TemplateWithFiles()
{
    std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = Create<TPersonDocumentReportTemplates>();
    formTemplate->SetId(5);
    formTemplate->AddFileAttachment(QStringLiteral("stary.odt"))->SetId(11);
    formTemplate->AddFileAttachment(QStringLiteral("nowy.docx"));
    formTemplate->AddFileAttachment(QStringLiteral("usuniety.odt"))->SetDeleted(true);
    formTemplate->SetListPositionToTag();
    return formTemplate;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterFileAttachmentClasses();
        RegisterPersonDocumentReportTemplatesClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<TPersonDocumentReportTemplates> formTemplate =
            TPersonDocumentReportTemplates::CreateFromJSON(text);
        static_cast<void>(formTemplate->SaveToJSON());
        formTemplate->ClearDeleted();
        static_cast<void>(formTemplate->AnyChanged());
    } catch (const Exception &) {
    }
    const std::unique_ptr<TPersonDocumentReportTemplates> formTemplate = TemplateWithFiles();
    try {
        formTemplate->SetObjectIdFromList(text);
        static_cast<void>(formTemplate->SaveToJSON());
    } catch (const Exception &) {
    }
    return 0;
}
