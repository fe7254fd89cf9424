// The preview frame showing the grouped list report on a real X display, saved as a PNG into the
// build's screenshot folder for a look. Exits non-zero when the picture stays blank.
#include "core/print/BasePrintManager.h"
#include "platform/dataset/DataSet.h"
#include "platform/report/CsvDataSet.h"
#include "tests/platform/report/paint/ListReport.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/PrintPreviewFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QScreen>

#include <cstdio>

// Prepares a list report from CSV customers, puts its pages into a preview frame at 100% and grabs
// the frame as an image. The output path comes from the first argument, or print-preview.png in
// the current folder. The exit code is 1 when the file cannot be written or too few dark pixels
// are found.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("print-preview.png");
    TClientDataSet customers(QStringLiteral("Customers"));
    LoadCsvDataSet(customers, ListReport::CustomersCsv(30));
    TBasePrintManager manager;
    manager.LoadPrintLayout(ListReport::Template());
    manager.SetDataSet(QStringLiteral("Customers"), &customers);
    manager.PrepareReport();

    TframePrintPreview frame;
    frame.SetCanPrint(true);
    frame.resize(1000, 800);
    frame.SetPages(manager.PreparedPages());
    frame.show();
    frame.ZoomCB->setCurrentText(QStringLiteral("100%"));
    frame.ZoomCBClick();
    // The window is shown and painted through the event queue, so several rounds run before the
    // grab.
    for (int i = 0; i < 20; ++i)
        app.processEvents();
    const QImage image = frame.grab().toImage();
    QDir().mkpath(QFileInfo(output).absolutePath());
    if (!image.save(output)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(output));
        return 1;
    }
    int dark = 0;
    // Every second pixel each way is sampled from row 60 down, leaving the top strip out of the
    // count; over 100 samples darker than grey 64 are needed.
    for (int y = 60; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 64 ? 1 : 0;
    std::printf("%s: %dx%d, %d dark samples\n", qPrintable(output), image.width(), image.height(), dark);
    return dark > 100 ? 0 : 1;
}
