// The print layout designer offscreen. A page of 500 memos, 20 pictures and 10 bar codes loaded
// into the designer (layout read, elements mirrored, first paint) beside the engine layer reading
// and writing the same template alone (goal: at most 3x); zooming it 100 -> 400 -> 100 % with a
// paint after each step beside 530 plain QFrames sized and moved the same way (goal: at most 2x);
// and the resident memory a 6000 x 8000 background on a three-page layout adds, with every page
// shown once, against the decoded picture (goal: under 3x). Rounds are interleaved; medians with
// their spread (lowest - highest) and the load average are printed. Beside them, the demo's card
// face (its layout, master copy and background) opened in the designer and saved back, against the
// engine layer reading and writing the same layout; both write the very same bytes.
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "server/demo/DemoPrintOutTypes.h"

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QFile>
#include <QFrame>
#include <QImage>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// An odd count gives a true middle value: with 15 rounds the median is sorted element 15 / 2 = 7,
// with seven values on either side.
constexpr int Rounds = 15;

// Encodes in memory. The buffer writes straight into bytes, so bytes has to be declared before it
// and outlive it.
QByteArray PngOf(const QImage &aImage)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    aImage.save(&buffer, "PNG");
    return bytes;
}

// Builds the report as a tree (report, page, band, elements) and returns it as layout text. Each
// node is moved into its parent, so the code goes on with the pointer AddChild returns and leaves
// the moved-from local alone.
QByteArray BenchLayout(int aPages)
{
    auto report = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    report->SetProp(QStringLiteral("Version"), QStringLiteral("6.9.3"));
    QImage logo(64, 48, QImage::Format_RGB32);
    logo.fill(QColor(30, 90, 160));
    // Encoded once: all 20 pictures get the same bytes, so the PNG work is not repeated for each
    // element.
    const QByteArray logoBytes = PngOf(logo);
    for (int p = 1; p <= aPages; ++p) {
        auto page = std::make_unique<TfrxReportPage>(QStringLiteral("TfrxReportPage"));
        page->SetName(QStringLiteral("Page%1").arg(p));
        TfrxComponent *pageNode = report->AddChild(std::move(page));
        auto band = std::make_unique<TfrxBand>(QStringLiteral("TfrxMasterData"));
        band->SetName(QStringLiteral("MasterData%1").arg(p));
        band->SetWidth(718);
        band->SetHeight(1050);
        TfrxComponent *bandNode = pageNode->AddChild(std::move(band));
        // Pages after the first keep only an empty band. BenchLayout(3) therefore has the same 530
        // elements as BenchLayout(1), and a test on three pages is not swamped by extra elements.
        if (p > 1)
            continue;
        // Ten columns by fifty rows, with fractional positions and sizes. Memo 123 is in column 3,
        // row 12, at left 3 * 71.3 + 0.5 = 214.4 and top 12 * 20.7 + 0.25 = 248.65. The last
        // column ends near 710.2, inside the band's width of 718.
        for (int i = 0; i < 500; ++i) {
            auto memo = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
            memo->SetName(QStringLiteral("mmo%1").arg(i));
            memo->SetLeft((i % 10) * 71.3 + 0.5);
            memo->SetTop((i / 10) * 20.7 + 0.25);
            memo->SetWidth(68.03154);
            memo->SetHeight(18.89765);
            memo->SetProp(QStringLiteral("Font.Name"), QStringLiteral("DejaVu Sans"));
            memo->SetIntProp(QStringLiteral("Font.Height"), -9);
            memo->SetText(QStringLiteral("Pole %1").arg(i));
            bandNode->AddChild(std::move(memo));
        }
        for (int i = 0; i < 20; ++i) {
            auto picture = std::make_unique<TfrxPictureView>(QStringLiteral("TfrxPictureView"));
            picture->SetName(QStringLiteral("pic%1").arg(i));
            picture->SetLeft(i * 35.0);
            picture->SetTop(1000);
            picture->SetWidth(32);
            picture->SetHeight(24);
            picture->SetPictureData(logoBytes);
            bandNode->AddChild(std::move(picture));
        }
        // The last bar code starts at 9 * 70 = 630 and ends at 696; the row ends at 1048, just
        // inside the band's height of 1050.
        for (int i = 0; i < 10; ++i) {
            auto code = std::make_unique<TfrxBarCodeView>(QStringLiteral("TfrxBarCodeView"));
            code->SetName(QStringLiteral("bc%1").arg(i));
            code->SetLeft(i * 70.0);
            code->SetTop(1030);
            code->SetWidth(66);
            code->SetHeight(18);
            code->SetProp(QStringLiteral("BarType"), QStringLiteral("bcCode128"));
            bandNode->AddChild(std::move(code));
        }
    }
    // Uses the same writer as the timed rounds, which is what lets a round compare its output's
    // size with this layout's.
    return WriteFrxXml(*report);
}

// Gathers one figure per round. Median, Low and High all need at least one value: on an empty
// vector they would read past its end.
struct TFigures
{
    std::vector<double> Values;
    void Add(double aValue) { Values.push_back(aValue); }
    double Median()
    {
        // Sorts the stored values in place, so the order of the rounds is lost and the method
        // cannot be const. Low and High do not depend on the order, and a repeated call gives the
        // same result.
        std::sort(Values.begin(), Values.end());
        return Values[Values.size() / 2];
    }
    double Low() const { return *std::min_element(Values.begin(), Values.end()); }
    double High() const { return *std::max_element(Values.begin(), Values.end()); }
};

// Reads the timer without restarting it, so two calls after one start give running totals.
// 2,500,000 ns come out as 2.5.
double Milliseconds(QElapsedTimer &aTimer)
{
    return aTimer.nsecsElapsed() / 1e6;
}

// Finds the VmRSS line in the process status. From "VmRSS:   123456 kB" the first six characters
// are cut, the rest trimmed and split at the space, leaving 123456. Returns 0 when the file cannot
// be opened or has no such line.
qint64 ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return 0;
}

QByteArray LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray("?");
}

} // namespace

int main(int argc, char **argv)
{
    // Has to come before the QApplication, which picks its platform plugin while it is
    // constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray layout = BenchLayout(1);
    const QByteArray cardFace = server::demoCardFaceLayout(QStringLiteral("Karta miejska"));
    const QByteArray cardBackground = server::demoCardBackground();

    TFigures designerLoad;
    TFigures designerPaint;
    TFigures engineLoad;
    TFigures designerZoom;
    TFigures framesZoom;
    TFigures cardDesigner;
    TFigures cardEngine;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer timer;
        {
            // Only reading and writing are timed. The report lives to the end of the block, so
            // freeing its tree falls after the figure is taken.
            timer.start();
            std::unique_ptr<TfrxReport> report = ReadFrxReport(layout);
            const QByteArray saved = WriteFrxXml(*report);
            engineLoad.Add(Milliseconds(timer));
            // Compares sizes only, not content, and a difference is reported without stopping the
            // run.
            if (saved.size() != layout.size())
                std::fprintf(stderr, "the engine's round trip changed the layout\n");
        }
        QWidget window;
        window.resize(1200, 900);
        // The window is the parent and deletes the editor when it goes out of scope, so every
        // round starts with a new one.
        auto *frame = new TframePrintEditor(&window, PrintEditorFrame::TFrameEditorMode::femFull);
        frame->resize(1200, 900);
        window.show();
        // Handles the events pending from show() now, so that they do not run inside the timed
        // load.
        QApplication::processEvents();
        // LoadFromStream takes pointers to non-const arrays, so each round hands over its own
        // copies and the shared layout stays as built. The picture is empty here; the layout also
        // serves as the pattern.
        QByteArray stream = layout;
        QByteArray picture;
        QByteArray pattern = layout;
        timer.start();
        frame->LoadFromStream(&stream, &picture, &pattern, false);
        const double loaded = Milliseconds(timer);
        // grab() renders the panel into a pixmap at once, which puts the painting inside the timed
        // stretch without waiting for the event loop.
        frame->DesignPanel()->grab();
        designerLoad.Add(Milliseconds(timer));
        // The timer has run on since before the load, so the paint is the difference: a total of
        // 40 ms with 30 ms at the end of loading gives 10 ms.
        designerPaint.Add(Milliseconds(timer) - loaded);

        timer.start();
        // The last step returns to 100 %, and the plain surface below depends on it: it takes the
        // panel's size at this point as its own 100 % size.
        for (const int percent : {200, 300, 400, 300, 200, 100}) {
            frame->SetZoom(percent);
            frame->DesignPanel()->grab();
        }
        designerZoom.Add(Milliseconds(timer));

        // The same number of plain frames, sized and moved alike, painted alike.
        QWidget surface;
        surface.resize(frame->DesignPanel()->size());
        // Each frame is kept with its 100 % rectangle, and every step scales from that rather than
        // from the previous step, so rounding does not build up. The surface owns the frames; the
        // pointers here do not.
        std::vector<std::pair<QFrame *, QRect>> frames;
        for (int i = 0; i < 530; ++i) {
            auto *plain = new QFrame(&surface);
            const QRect rect((i % 10) * 71, (i / 10) * 20, 68, 19);
            plain->setGeometry(rect);
            frames.emplace_back(plain, rect);
        }
        surface.show();
        // Started only once the frames are built and shown, so creating them is not counted, just
        // as building the designer is not.
        timer.start();
        for (const int percent : {200, 300, 400, 300, 200, 100}) {
            // Multiplies before dividing, since these are integers: a left edge of 71 at 300 %
            // gives 71 * 300 / 100 = 213, whereas 300 / 100 first would fail for steps such as
            // 150.
            surface.resize(frame->DesignPanel()->width() * percent / 100,
                           frame->DesignPanel()->height() * percent / 100);
            for (auto &[plain, rect] : frames)
                plain->setGeometry(rect.left() * percent / 100, rect.top() * percent / 100,
                                   rect.width() * percent / 100, rect.height() * percent / 100);
            surface.grab();
        }
        framesZoom.Add(Milliseconds(timer));

        // The card face: opened (layout, master copy, background) and saved, beside the engine alone.
        {
            timer.start();
            std::unique_ptr<TfrxReport> report = ReadFrxReport(cardFace);
            const QByteArray saved = WriteFrxXml(*report);
            cardEngine.Add(Milliseconds(timer));
            // A second editor in the same window. It is built, shown and given its events before
            // the timer restarts, so only opening and saving are measured.
            auto *card = new TframePrintEditor(&window, PrintEditorFrame::TFrameEditorMode::femFull);
            card->resize(1200, 900);
            card->show();
            QApplication::processEvents();
            QByteArray cardStream = cardFace;
            QByteArray cardPicture = cardBackground;
            QByteArray cardPattern = cardFace;
            QByteArray written;
            timer.start();
            card->LoadFromStream(&cardStream, &cardPicture, &cardPattern, false);
            card->SaveToStream(written);
            cardDesigner.Add(Milliseconds(timer));
            // Stricter than the size check above: the designer's bytes must match both the
            // engine's output and the original card face.
            if (written != saved || written != cardFace)
                std::fprintf(stderr, "the designer's round trip changed the card face\n");
            // Deleted by hand after its last use. Qt takes a deleted child off its parent's list,
            // so the window does not delete it again.
            delete card;
        }
    }

    // A large background on three pages: what the designer keeps resident for it.
    QImage big(6000, 8000, QImage::Format_RGB32);
    // Writes whole 32-bit pixels through the scan line, which fits because Format_RGB32 stores one
    // QRgb per pixel. The colours repeat every 256 pixels: x = 300 gives red 44.
    for (int y = 0; y < big.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(big.scanLine(y));
        for (int x = 0; x < big.width(); ++x)
            line[x] = qRgb(x & 0xFF, y & 0xFF, 128);
    }
    const QByteArray bigBytes = PngOf(big);
    // 6000 * 8000 * 4 bytes are 192,000,000, or 187,500 KiB. It has to be read before the image is
    // released on the next line.
    const qint64 decodedKb = big.sizeInBytes() / 1024;
    // Drops the benchmark's own decoded copy before the baseline is read, so that memory given
    // back later cannot hide part of the designer's growth.
    big = QImage();
    const QByteArray threePages = BenchLayout(3);
    qint64 growthKb = 0;
    {
        QWidget window;
        window.resize(1200, 900);
        auto *frame = new TframePrintEditor(&window, PrintEditorFrame::TFrameEditorMode::femFull);
        frame->resize(1200, 900);
        window.show();
        QApplication::processEvents();
        QByteArray stream = threePages;
        QByteArray picture = bigBytes;
        QByteArray pattern = threePages;
        // Taken with the editor already shown and the input copies made, so the growth covers
        // loading, painting and changing pages, not building the window.
        const qint64 before = ResidentKb();
        frame->LoadFromStream(&stream, &picture, &pattern, false);
        frame->DesignPanel()->grab();
        // Every page change is followed by a grab, so whatever painting a page makes the designer
        // hold is in the figure.
        frame->PageUp();
        frame->DesignPanel()->grab();
        frame->PageUp();
        frame->DesignPanel()->grab();
        frame->PageDown();
        frame->DesignPanel()->grab();
        // Read while the editor is still alive; after the block its memory may already have been
        // given back.
        growthKb = ResidentKb() - before;
    }

    const double load = designerLoad.Median();
    const double engine = engineLoad.Median();
    const double zoom = designerZoom.Median();
    const double frames = framesZoom.Median();
    std::printf("Median of %d interleaved rounds each (lowest - highest); load average %s\n", Rounds,
                LoadAverage().constData());
    std::printf("designer: load, mirror, first paint (500 memos, 20 pictures, 10 bar codes) %8.2f ms (%.2f - %.2f)\n",
                load, designerLoad.Low(), designerLoad.High());
    std::printf("  of which the first paint                                                 %8.2f ms (%.2f - %.2f)\n",
                designerPaint.Median(), designerPaint.Low(), designerPaint.High());
    std::printf("engine layer: read and write the same template alone                     %8.2f ms (%.2f - %.2f)\n",
                engine, engineLoad.Low(), engineLoad.High());
    // A ratio of the two medians, not a median of per-round ratios: 30 ms against 12 ms prints
    // 2.50.
    std::printf("  ratio %.2f (goal at most 3)\n", load / engine);
    std::printf("designer: zoom 100 -> 400 -> 100 %% in 100-point steps, painted each step  %8.2f ms (%.2f - %.2f)\n",
                zoom, designerZoom.Low(), designerZoom.High());
    std::printf("530 plain QFrames sized and moved the same way, painted each step        %8.2f ms (%.2f - %.2f)\n",
                frames, framesZoom.Low(), framesZoom.High());
    std::printf("  ratio %.2f (goal at most 2)\n", zoom / frames);
    std::printf("designer: open and save the demo's card face (layout, master, background) %8.2f ms (%.2f - %.2f)\n",
                cardDesigner.Median(), cardDesigner.Low(), cardDesigner.High());
    std::printf("engine layer: read and write the same card face alone                    %8.2f ms (%.2f - %.2f)\n",
                cardEngine.Median(), cardEngine.Low(), cardEngine.High());
    std::printf("  ratio %.2f\n", cardDesigner.Median() / cardEngine.Median());
    // Both figures are in KiB, so the ratio has no unit: a growth of 375,000 against 187,500
    // prints 2.00. A growth of 0 can also mean that the resident size could not be read.
    std::printf("6000 x 8000 background on three pages: decoded %lld KiB, resident growth %lld KiB, ratio %.2f "
                "(goal under 3)\n",
                static_cast<long long>(decodedKb), static_cast<long long>(growthKb),
                static_cast<double>(growthKb) / static_cast<double>(decodedKb));
    return 0;
}
