// Loading and saving a template of about 2 MB with pictures (the engine's hex picture data) through
// our object model, beside QXmlStreamReader/QXmlStreamWriter passing the same file through
// unchanged. Target: within 2x of the pass-through. Both sides run once to warm up, then take turns
// for the rounds; prints the median wall time of each side, the median of the rounds' ratios and
// their middle half.
#include "bench/InTurn.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"

#include <QRandomGenerator>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstdio>

namespace {

constexpr int Rounds = 9;

// Gives the same bytes on every run, since the layout is counted out by loops and the picture
// bytes come from a generator with a fixed seed. 4 pages of 40 bands of 20 memos make 3,200 memos;
// the pictures add 4 x 317,440 = 1,269,760 hex digits, more than half of the text.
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
            // Band numbers stay unique over the pages up to 100 bands a page: page 1 gives 100 to
            // 139, page 2 starts at 200.
            t += "    <TfrxMasterData Name=\"MasterData" + QByteArray::number(page * 100 + band) +
                 "\" Height=\"18,89765\" Top=\"" + QByteArray::number(band * 20) +
                 "\" Width=\"718,1107\" DataSetName=\"Customers\">\r\n";
            // The counter runs on over bands and pages, so no memo name repeats. Quotes and the
            // line break inside Text are character references: a bare quote would end the
            // attribute, and a parser would turn a bare line break into a space.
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

} // namespace

int main()
{
    const QByteArray bytes = Template();
    QByteArray ours;
    QByteArray passed;
    const auto model = [&] { ours = WriteFrxXml(*ReadFrxReport(bytes)); };
    const auto stream = [&] {
        passed.clear();
        QXmlStreamReader reader(bytes);
        QXmlStreamWriter writer(&passed);
        // A new reader stands before the first token, so readNext must come before the write.
        // atEnd is also true after a parse error, so the loop ends then too.
        while (!reader.atEnd()) {
            reader.readNext();
            writer.writeCurrentToken(reader);
        }
    };
    model();
    stream();
    // The order matters: model fills First and stream Second, which makes the ratios below ours
    // over the pass-through.
    const bench::TInTurn timed = bench::inTurn(Rounds, model, stream);
    std::printf("template of %.2f MB (%s written back byte for byte)\n", bytes.size() / 1048576.0,
                ours == bytes ? "is" : "is NOT");
    std::printf("object model load + save:           %8.1f ms (median of %d rounds)\n", timed.First, Rounds);
    std::printf("QXmlStreamReader -> Writer, as is:   %8.1f ms\n", timed.Second);
    // The two ratios can differ: with rounds of 10, 20 and 30 ms against 10, 10 and 30 ms the
    // medians give 20 / 10 = 2, while the rounds' ratios 1, 2 and 1 have the median 1.
    std::printf("ratio: %.2f, rounds' ratios %.2f (%.2f-%.2f) (target <= 2)\n", timed.First / timed.Second, timed.Ratio,
                timed.RatioLow, timed.RatioHigh);
    return 0;
}
