// The template reader on arbitrary bytes: a template that reads must write, read back to the same
// tree and write the same bytes again; the typed getters (binary property data, pictures, 2D bar
// codes, variables) must fail only with the program's exceptions. Texts read in the file's code page
// and numbers with any machine's decimal separator are read along (corpus: a Polish Windows layout).
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArrayView input(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    std::unique_ptr<TfrxReport> report;
    try {
        report = ReadFrxReport(input);
    } catch (const EReportError &) {
        return 0;
    }
    report->Datasets();
    report->Variables();
    report->ForEach([](TfrxComponent &c) {
        if (auto *picture = dynamic_cast<TfrxPictureView *>(&c))
            picture->PictureData();
        if (auto *qr = dynamic_cast<TfrxBarcode2DView *>(&c))
            qr->Text();
        if (auto *page = dynamic_cast<TfrxReportPage *>(&c))
            page->BackPicture();
        c.Left();
        c.Visible();
        c.Prop(u"Text");
        return true;
    });
    const QByteArray written = WriteFrxXml(*report);
    std::unique_ptr<TfrxReport> again;
    try {
        again = ReadFrxReport(written);
    } catch (const EReportError &) {
        std::abort(); // the writer wrote what the reader refuses
    }
    if (WriteFrxXml(*again) != written)
        std::abort();
    report->SetVariable(QStringLiteral("Fuzz"), QStringLiteral("'x'"));
    WriteFrxXml(*report);
    return 0;
}
