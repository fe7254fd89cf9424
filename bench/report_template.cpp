// Loading and saving a template of about 2 MB with pictures (the engine's hex picture data) through
// our object model, beside QXmlStreamReader/QXmlStreamWriter passing the same file through
// unchanged. Target: within 2x of the pass-through. Times are wall-clock, best of 5 runs.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <chrono>
#include <cstdio>
#include <functional>

namespace {

QByteArray Template()
{
    QByteArray t = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.9.3\" "
                   "DotMatrixReport=\"False\" ScriptLanguage=\"PascalScript\">\r\n"
                   "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n";
    QRandomGenerator random(7);
    int memo = 0;
    for (int page = 1; page <= 4; ++page) {
        t += "  <TfrxReportPage Name=\"Page" + QByteArray::number(page) +
             "\" PaperWidth=\"210\" PaperHeight=\"297\" PaperSize=\"9\">\r\n";
        for (int band = 0; band < 40; ++band) {
            t += "    <TfrxMasterData Name=\"MasterData" + QByteArray::number(page * 100 + band) +
                 "\" Height=\"18,89765\" Top=\"" + QByteArray::number(band * 20) +
                 "\" Width=\"718,1107\" DataSetName=\"Customers\">\r\n";
            for (int m = 0; m < 20; ++m)
                t += "      <TfrxMemoView Name=\"Memo" + QByteArray::number(++memo) + "\" Left=\"" +
                     QByteArray::number(m * 35) +
                     ",5\" Top=\"0\" Width=\"34\" Height=\"18,89765\" Font.Charset=\"1\" Font.Color=\"0\" "
                     "Font.Height=\"-13\" Font.Name=\"Arial\" Font.Style=\"0\" Frame.Typ=\"15\" HAlign=\"haRight\" "
                     "Text=\"[Customers.&#34;Pole" +
                     QByteArray::number(m) + "&#34;]&#13;&#10;Zażółć\"/>\r\n";
            t += "    </TfrxMasterData>\r\n";
        }
        QByteArray picture(155 * 1024, Qt::Uninitialized);
        for (char &c : picture)
            c = static_cast<char>(random.bounded(256));
        t += "    <TfrxReportTitle Name=\"Title" + QByteArray::number(page) +
             "\" Height=\"100\" Top=\"900\" Width=\"718\">\r\n"
             "      <TfrxPictureView Name=\"fpvPrintPicture" +
             QByteArray::number(page) +
             "\" Left=\"0\" Top=\"0\" Width=\"700\" Height=\"100\" Picture.PropData=\"0444617461" +
             picture.toHex().toUpper() + "00\"/>\r\n    </TfrxReportTitle>\r\n";
        t += "  </TfrxReportPage>\r\n";
    }
    t += "</TfrxReport>\r\n";
    return t;
}

double BestMs(const std::function<void()> &aRun)
{
    double best = 1e18;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        aRun();
        best =
            std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

} // namespace

int main()
{
    const QByteArray bytes = Template();
    QByteArray ours;
    const double model = BestMs([&] { ours = WriteFrxXml(*ReadFrxReport(bytes)); });
    QByteArray passed;
    const double stream = BestMs([&] {
        passed.clear();
        QXmlStreamReader reader(bytes);
        QXmlStreamWriter writer(&passed);
        while (!reader.atEnd()) {
            reader.readNext();
            writer.writeCurrentToken(reader);
        }
    });
    std::printf("template of %.2f MB (%s written back byte for byte)\n", bytes.size() / 1048576.0,
                ours == bytes ? "is" : "is NOT");
    std::printf("object model load + save:           %8.1f ms\n", model);
    std::printf("QXmlStreamReader -> Writer, as is:   %8.1f ms\n", stream);
    std::printf("ratio: %.2f (target <= 2)\n", model / stream);
    return 0;
}
