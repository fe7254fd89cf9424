// The prepared-pages reader on arbitrary bytes: pages, references to source objects, texts and
// cached pictures must fail only with the program's exceptions, and what reads writes back the same.
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArray input =
        QByteArray::fromRawData(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    TfrxPreparedReport prepared;
    try {
        prepared.LoadFromBytes(input);
    } catch (const EReportError &) {
        return 0;
    }
    for (int i = 0; i < prepared.PageCount(); ++i) {
        TfrxComponent *page = prepared.Page(i);
        prepared.SourcePageOf(*page);
        page->ForEach([&prepared](TfrxComponent &object) {
            prepared.ObjectText(object);
            prepared.ObjectProp(object, u"l");
            prepared.CachedPicture(object.IntProp(u"ImageIndex", -1));
            return true;
        });
    }
    prepared.FindObjects(u"Memo1");
    const QByteArray written = prepared.SaveToBytes();
    TfrxPreparedReport again;
    try {
        again.LoadFromBytes(written);
    } catch (const EReportError &) {
        std::abort();
    }
    if (again.SaveToBytes() != written)
        std::abort();
    return 0;
}
