// A message template list as the server answers "HTMLTemplateList_Get", and one template as
// "GetObject" answers it: any text must build the templates or raise the conversion error, never
// crash; what was read, written back and read again keeps its numbers.
#include "platform/exceptions/Exceptions.h"
#include "reports/model/HTMLTemplates.h"

#include <QJsonDocument>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *aData, size_t aSize)
{
    static const bool registered = [] {
        RegisterHTMLTemplateClasses();
        return true;
    }();
    static_cast<void>(registered);
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    try {
        const std::unique_ptr<THTMLTemplate> item = THTMLTemplate::FromJSON(text);
        const QString written = QString::fromUtf8(QJsonDocument(item->AsJSONObject(true)).toJson());
        const std::unique_ptr<THTMLTemplate> again = THTMLTemplate::FromJSON(written);
        if (again->Id() != item->Id() || again->Kind() != item->Kind() ||
            again->DeleteNotAllowed() != item->DeleteNotAllowed() || again->Created() != item->Created())
            __builtin_trap();
    } catch (const Exception &) {
    }
    std::unique_ptr<THTMLTemplateList> list = Create<THTMLTemplateList>();
    try {
        list->ParseJSON(text);
        static_cast<void>(list->SendingGroups(true, true));
    } catch (const Exception &) {
    }
    return 0;
}
