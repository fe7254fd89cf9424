// One card face filled, prepared and written as PDF through the program's own path (the demo's
// card layout, the card-face filler over set 302 as the demo seeds it, a 1200 x 1500 JPEG
// photograph on the card, a Code 128 bar code and reduction symbols), beside a QPainter loop drawing the same
// texts, the photograph (QImageReader) and the bar code (libzint directly) into a QPdfWriter page
// in the same run. Goal: the program's path within 2x of the loop. Prints the median and spread
// of each and their ratio; an argument gives another number of runs.
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "core/print/BasePrintManager.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxRenderer.h"
#include "reports/model/MIFARE1PrintHelper.h"
#include "residents/model/Person.h"
#include "residents/model/PersonReduction.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/http/Server.h"
#include "territory/model/TerritorialDivision.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTemporaryDir>

#include <zint.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// Only the QPainter loop's page takes this size; the program's side never reads these constants.
constexpr double CardWidthMm = 85.6;
constexpr double CardHeightMm = 54;

// Set 302 as the demo seeds it, read from an in-process server's store.
QString DemoCardFaceSet()
{
    server::ServerConfig config;
    config.databaseFile = QStringLiteral(":memory:");
    server::Server host(config);
    server::seedLpcParameterSetsDemo(host);
    // A missing object becomes an empty string, which parses to an empty document and an empty
    // array, so the loop below finds nothing and the function returns an empty text.
    const QString json =
        host.objects().load(QStringLiteral("LPCParameterClasses.TLPCParameter"), 302).value_or(QString());
    // The set's text sits among the object's string properties at no fixed index, so the first
    // string containing "lpc_config" is taken. It is returned by value and outlives the in-process
    // server.
    for (const QJsonValue &value :
         QJsonDocument::fromJson(json.toUtf8()).object().value(QLatin1String("fStringProperties")).toArray())
        if (value.toString().contains(QLatin1String("lpc_config")))
            return value.toString();
    return {};
}

// The 1200 x 1500 size is checked again at the end of main, so the two places have to change
// together.
QByteArray Photograph()
{
    QImage image(1200, 1500, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor(40, 90, 170));
    painter.setBrush(QColor(230, 190, 160));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRect(250, 300, 700, 950));
    // The painter has to let go of the image before it is encoded.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return bytes;
}

// All three figures are in milliseconds.
struct TTimes
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

// Runs one side's rounds back to back and sorts their times. The median is the element at size /
// 2: with 20 runs that is ms[10], the 11th smallest. At least one run is needed, or front() and
// back() would read an empty vector; main clamps the count to 1.
TTimes Measure(int aRuns, const std::function<void()> &aRun)
{
    std::vector<double> ms;
    for (int i = 0; i < aRuns; ++i) {
        const auto start = std::chrono::steady_clock::now();
        aRun();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.front(), ms.back()};
}

// Stretches the symbol over the whole rectangle. When encoding fails nothing is drawn, but the
// symbol is still freed.
void DrawZintCode128(QPainter &aPainter, const QRectF &aRect, const QByteArray &aText)
{
    zint_symbol *symbol = ZBarcode_Create();
    symbol->symbology = BARCODE_CODE128;
    symbol->show_hrt = 0;
    // Results below ZINT_ERROR include zint's warnings, which still leave a usable bitmap.
    if (ZBarcode_Encode_and_Buffer(symbol, reinterpret_cast<const unsigned char *>(aText.constData()),
                                   static_cast<int>(aText.size()), 0) < ZINT_ERROR) {
        // The row length is passed because zint packs its rows, while QImage would otherwise
        // assume rows padded to 4 bytes: 101 pixels take 303 bytes here, not 304. The image only
        // borrows the symbol's bitmap, so it must be drawn before ZBarcode_Delete.
        const QImage bars(reinterpret_cast<const uchar *>(symbol->bitmap), symbol->bitmap_width, symbol->bitmap_height,
                          symbol->bitmap_width * 3, QImage::Format_RGB888);
        aPainter.drawImage(aRect, bars);
    }
    ZBarcode_Delete(symbol);
}

} // namespace

int main(int argc, char **argv)
{
    // Qt picks its platform plugin while the application object is constructed, so this has to
    // come first; it lets the benchmark run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // atoi gives 0 for text that is no number, so such an argument means one run.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 20;
    RegisterPersonClasses();
    RegisterCardClasses();
    RegisterFileAttachmentClasses();
    QTemporaryDir folder;

    auto set = std::make_unique<TLPCPrintMIFARE1Parameters>();
    set->Load(DemoCardFaceSet());
    // Set after Load, so that the face carries the photograph, bar code and symbols whatever the
    // stored set says.
    set->SetShowFoto(true);
    set->SetShowBarCode(true);
    set->SetPrintFarePriceReductionDesignation(2);
    set->SetShowTextV3(true);
    const QByteArray layout = server::demoCardFaceLayout(QStringLiteral("Karta"));
    const QByteArray jpeg = Photograph();

    std::unique_ptr<TPerson> person = Create<TPerson>();
    person->SetFirstName(QStringLiteral("Zofia"));
    person->SetLastName(QStringLiteral("Wiśniewska-Kowalczyk"));
    person->SetAddress(QStringLiteral("ul. Długa 15/3"));
    person->SetZipCode(QStringLiteral("00-950"));
    person->Place()->SetName(QStringLiteral("Warszawa"));
    for (const auto &[order, symbol] : {std::pair{1, "U1"}, std::pair{2, "S"}, std::pair{2, "E"}}) {
        std::unique_ptr<TPersonReduction> reduction = Create<TPersonReduction>();
        reduction->SetCardOrder(order);
        reduction->SetMifareSymbol(QLatin1String(symbol));
        person->PersonReductionList()->Add(std::move(reduction));
    }
    std::unique_ptr<TEmCard> card = Create<TEmCard>();
    card->SetCardNumber(QStringLiteral("3055012345"));
    std::unique_ptr<TEmCardXPassanger> assignment = Create<TEmCardXPassanger>();
    assignment->SetBarCode(QStringLiteral("2930550123456"));
    assignment->SetPrintDesc(QStringLiteral("KM 3055012345"));
    std::unique_ptr<TFileAttachment> photo = Create<TFileAttachment>();
    photo->SetName(QStringLiteral("fotografia.jpg"));
    // The JPEG goes under the attachment's own cache file name before LoadAttachment is called;
    // the attachment is given no other source for it here.
    QDir().mkpath(AttachmentCacheDir());
    QFile cached(photo->CacheFileName());
    if (!cached.open(QIODevice::WriteOnly) || cached.write(jpeg) != jpeg.size())
        return 1;
    // Closing flushes QFile's buffer, so the whole photograph is on disk before it is loaded.
    cached.close();
    photo->LoadAttachment(false, false, false);

    TBasePrintManager manager;
    std::vector<std::unique_ptr<TBaseLPCParameters>> sets;
    sets.push_back(std::move(set));
    // The helper takes over the parameter sets but gets plain pointers to the report, person,
    // card, assignment and photograph. Those are declared before it and so outlive it.
    TMIFARE1PrintHelper helper(&manager.Report(), std::move(sets));
    helper.APerson = person.get();
    helper.ACard = card.get();
    helper.AEmCardXPassanger = assignment.get();
    helper.AFileAttachment = photo.get();

    const QString programPdf = folder.filePath(QStringLiteral("program.pdf"));
    // Each run loads the layout afresh and then hands the report to the helper again, so filling
    // starts from an unfilled layout. The timed part covers loading, filling, preparing and the
    // PDF; building the objects and loading the attachment stay outside.
    const TTimes program = Measure(runs, [&] {
        manager.LoadPrintLayout(layout);
        helper.SetReport(&manager.Report());
        helper.FillPrintLayout();
        manager.PrepareReport();
        ExportFrxPdf(*manager.PreparedPages(), programPdf);
    });

    const QString loopPdf = folder.filePath(QStringLiteral("loop.pdf"));
    // The writer and painter are local to the run. The painter is destroyed first, which finishes
    // the document, so completing the PDF is part of the measured time.
    const TTimes loop = Measure(runs, [&] {
        QPdfWriter pdf(loopPdf);
        // Page size, margins and resolution must be set before the painter begins on the writer,
        // since they fix the first page and its coordinates.
        pdf.setPageSize(QPageSize(QSizeF(CardWidthMm, CardHeightMm), QPageSize::Millimeter));
        pdf.setPageMargins(QMarginsF());
        pdf.setResolution(300);
        QPainter painter(&pdf);
        // Device units per millimetre: 300 / 25.4 is about 11.81, so the 20 mm wide photograph
        // spans about 236 units and the 3 mm font becomes 35 pixels after truncation.
        const double dot = 300 / 25.4;
        // QBuffer accepts only a non-const array; opened read-only, it leaves the shared JPEG
        // unchanged. The photograph is decoded anew in every run.
        QBuffer buffer(const_cast<QByteArray *>(&jpeg));
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        painter.drawImage(QRectF(3 * dot, 12 * dot, 20 * dot, 26 * dot), reader.read());
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(static_cast<int>(3 * dot));
        painter.setFont(font);
        // The last five are ready-made strings, so the loop spends no time on formatting.
        const QStringList texts = {person->FirstName(),
                                   person->LastName(),
                                   person->Address(),
                                   QStringLiteral("00-950 Warszawa"),
                                   QStringLiteral("03055012345"),
                                   QStringLiteral("KM 3055012345"),
                                   QStringLiteral("Karta Mieszkańca"),
                                   QStringLiteral("U1, S, E")};
        double top = 12;
        for (const QString &text : texts) {
            painter.drawText(QRectF(25 * dot, top * dot, 55 * dot, 4 * dot), text);
            top += 4;
        }
        DrawZintCode128(painter, QRectF(44 * dot, 40 * dot, 26 * dot, 8 * dot), "2930550123456");
    });

    // The photograph's stand-in leaves no file in the user's cache.
    QFile::remove(photo->CacheFileName());
    // The figure counts only with the photograph on the card.
    const auto *printed = dynamic_cast<const TfrxPictureView *>(manager.Report().FindObject(u"fpvPhoto"));
    // A missing or hidden picture gives QSize(), which is -1 x -1, and undecodable data gives an
    // empty image; neither can equal the expected size. The report looked at is the one filled by
    // the last program run.
    const QSize photoSize = printed && printed->Visible() ? QImage::fromData(printed->PictureData()).size() : QSize();
    if (photoSize != QSize(1200, 1500)) {
        std::fprintf(stderr, "the photograph is not on the card\n");
        return 2;
    }
    std::printf("photograph on the card: %d x %d JPEG\n", photoSize.width(), photoSize.height());
    // The goal is only printed: a ratio above 2 still ends with exit code 0.
    std::printf("card face, %d runs (ms): program median %.2f (min %.2f, max %.2f); QPainter loop median %.2f "
                "(min %.2f, max %.2f); ratio %.2f (goal at most 2)\n",
                runs, program.Median, program.Min, program.Max, loop.Median, loop.Min, loop.Max,
                loop.Median > 0 ? program.Median / loop.Median : 0.0);
    return 0;
}
