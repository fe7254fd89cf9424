// Preparing and drawing arbitrary templates: every data set the template names is bound to a small
// data set, the pages are prepared under a low page limit and each is drawn into an image. Preparing
// ends (a page or band limit at worst) and fails only with the program's report error.
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/CsvDataSet.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstddef>
#include <cstdio>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *aArgc, char ***aArgv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*aArgc, *aArgv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *aData, std::size_t aSize)
{
    const QByteArrayView input(reinterpret_cast<const char *>(aData), static_cast<qsizetype>(aSize));
    std::unique_ptr<TfrxReport> report;
    try {
        report = ReadFrxReport(input);
    } catch (const EReportError &) {
        return 0;
    }
    TClientDataSet rows(QStringLiteral("Rows"));
    LoadCsvDataSet(rows, "Id,Name,City,Total,Issued,OrderId,Item,Qty\n"
                         "1,Anna,Gdańsk,120.5,2024-03-07,1,Pióro,2\n"
                         "2,Jan,Kraków,0,2024-03-08,1,Zeszyt,5\n"
                         "3,,Gdańsk,,2024-03-09,3,Ołówek,1\n");
    TfrxPreparer preparer(*report);
    preparer.SetPageLimit(6);
    preparer.SetNow(QDateTime(QDate(2024, 5, 1), QTime(8, 30)));
    for (const TfrxDataSetBinding &binding : report->Datasets())
        preparer.SetDataSet(binding.DataSetName, &rows);
    report->ForEach([&](TfrxComponent &c) {
        const QString alias = c.Prop(u"DataSetName");
        if (!alias.isEmpty())
            preparer.SetDataSet(alias, &rows);
        return true;
    });
    std::unique_ptr<TfrxPreparedReport> prepared;
    try {
        prepared = preparer.Prepare();
    } catch (const EReportError &) {
        return 0;
    }
    const TfrxRenderer renderer(*prepared);
    QImage image(120, 170, QImage::Format_RGB32);
    for (int page = 0; page < renderer.PageCount(); ++page) {
        image.fill(Qt::white);
        QPainter painter(&image);
        painter.scale(0.15, 0.15);
        renderer.RenderPage(page, painter, page % 2 == 0);
    }
    // What was prepared reads back as prepared pages.
    TfrxPreparedReport again;
    try {
        again.LoadFromBytes(prepared->SaveToBytes());
    } catch (const EReportError &e) {
        std::fprintf(stderr, "Prepared pages do not read back: %s\n", qPrintable(e.Message()));
        std::abort();
    }
    return 0;
}
