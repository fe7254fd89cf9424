// The print preview of a list: the question before a long printout, the printout itself as a PDF
// read back by poppler's pdftoppm and pdfinfo, "Zmieść na A4" and "Zapisz raport".
#include "ui/export/PrintPreview.h"

#include "tests/support/RecordingUserMessages.h"
#include "tests/ui/export/ExportFixture.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

// Runs a poppler tool to its end; its standard output.
QByteArray RunPoppler(const QString &aProgram, const QStringList &aArguments)
{
    QProcess process;
    process.start(aProgram, aArguments);
    // A tool that is not installed fails here too, since waitForFinished returns false when the
    // process never started. The check does not stop the helper, so the caller still gets whatever
    // output there is.
    EXPECT_TRUE(process.waitForFinished(60000)) << aProgram.toStdString();
    // The error output is read only when the check fails, to explain the exit code.
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return process.readAllStandardOutput();
}

// Reads the "Pages:" line of pdfinfo: the six characters of the label are cut off and the padding
// trimmed, so "Pages:   1" gives 1. Without such a line the result is -1, which no expected count
// can equal.
int PdfPageCount(const QString &aFileName)
{
    const QByteArray info = RunPoppler(QStringLiteral("pdfinfo"), {aFileName});
    for (const QByteArray &line : info.split('\n'))
        if (line.startsWith("Pages:"))
            return line.mid(6).trimmed().toInt();
    return -1;
}

// How many pixels of the picture are darker than light grey.
int InkedPixels(const QImage &aImage)
{
    int inked = 0;
    // qGray runs from 0 for black to 255 for white, so 159 counts as ink and 160 does not. Pale
    // edges of smoothed letters are left out.
    for (int y = 0; y < aImage.height(); ++y)
        for (int x = 0; x < aImage.width(); ++x)
            if (qGray(aImage.pixel(x, y)) < 160)
                ++inked;
    return inked;
}

// Ten rows of eight columns whose texts are wide enough to need two A4 pages side by side.
std::unique_ptr<TExportFixture> WideFixture()
{
    QStringList titles;
    for (int c = 0; c < 8; ++c)
        titles.append(QStringLiteral("Kolumna %1").arg(c + 1));
    QList<QStringList> rows;
    for (int r = 0; r < 10; ++r) {
        QStringList row;
        for (int c = 0; c < 8; ++c)
            row.append(QStringLiteral("Wartość %1/%2 z dłuższym opisem").arg(r + 1).arg(c + 1));
        rows.append(row);
    }
    return std::make_unique<TExportFixture>(titles, rows);
}

// Finds a button by its exact label, at any depth of the dialog. A null result is a valid answer:
// the "Zapisz raport" test takes it to mean that the button is not offered.
QPushButton *ToolButton(TListPrintPreview &aPreview, const QString &aText)
{
    for (QPushButton *button : aPreview.Dialog().findChildren<QPushButton *>())
        if (button->text() == aText)
            return button;
    return nullptr;
}

// Inspect has to be called before ShowListPrintPreview, since it installs the runner that receives
// the preview. The checks on a preview are made inside that look, the one place where a test gets
// hold of it; what remains afterwards is read from Messages, Previews and the files in Folder.
class PrintPreview : public ::testing::Test
{
protected:
    // Looks at each preview instead of showing it.
    void Inspect(std::function<void(TListPrintPreview &)> aLook)
    {
        // The runner returns nothing, so a true result of ShowListPrintPreview means that a
        // preview was run, not that the user confirmed something.
        FRunner.emplace(&SetPrintPreviewRunner, [this, aLook = std::move(aLook)](TListPrintPreview &aPreview) {
            // Counted before the look, so a look that ends early at a failed ASSERT is still
            // counted.
            ++Previews;
            aLook(aPreview);
        });
    }

    TRecordingUserMessages Messages;
    int Previews = 0;
    QTemporaryDir Folder;

private:
    // Declared last and therefore destroyed first: the installed runner holds this and counts in
    // Previews, so it must not outlive the members above. It is optional because the guard can be
    // built only once the look is known.
    std::optional<TSeamGuard<TPrintPreviewRunner>> FRunner;
};

} // namespace

TEST_F(PrintPreview, FromFourThousandRowsItAsksFirst)
{
    Inspect([](TListPrintPreview &) {});
    // 3999 and 4000 rows are the two sides of the limit: the first prints without a question, the
    // second is asked about.
    const std::unique_ptr<TExportFixture> short3999 = RowsFixture(3999);
    EXPECT_TRUE(
        ShowListPrintPreview(*short3999->View.horizontalHeader(), TPrintPreviewOptions(QStringLiteral("Lista"))));
    EXPECT_TRUE(Messages.Questions.isEmpty());
    EXPECT_EQ(Previews, 1);

    const std::unique_ptr<TExportFixture> long4000 = RowsFixture(4000);
    Messages.Answer = false;
    EXPECT_FALSE(
        ShowListPrintPreview(*long4000->View.horizontalHeader(), TPrintPreviewOptions(QStringLiteral("Lista"))));
    EXPECT_EQ(Messages.Questions,
              QStringList{QStringLiteral("Operacja czasochłonna (4000 wierszy).\r\n Czy chcesz kontynuować ?")});
    EXPECT_EQ(Previews, 1) << "No shows nothing";
    Messages.Answer = true;
    EXPECT_TRUE(
        ShowListPrintPreview(*long4000->View.horizontalHeader(), TPrintPreviewOptions(QStringLiteral("Lista"))));
    // The recorded questions add up over both calls, so two means that the earlier answer was not
    // remembered.
    EXPECT_EQ(Messages.Questions.size(), 2);
    EXPECT_EQ(Previews, 2);
}

TEST_F(PrintPreview, ThePdfOfATenRowGridIsALandscapePageWithInk)
{
    const std::unique_ptr<TExportFixture> list = RowsFixture(10);
    const QString pdf = Folder.filePath(QStringLiteral("lista.pdf"));
    Inspect([&pdf](TListPrintPreview &aPreview) {
        EXPECT_EQ(aPreview.PageCount(), 1);
        EXPECT_TRUE(aPreview.ExportToPDF(pdf));
    });
    ASSERT_TRUE(
        ShowListPrintPreview(*list->View.horizontalHeader(),
                             TPrintPreviewOptions(QStringLiteral("Mieszkańcy"), QStringLiteral("Nazwisko = 'Nowak'"))));
    // Makes sure that the look ran, and with it the export, before the file is examined.
    ASSERT_EQ(Previews, 1);
    EXPECT_EQ(PdfPageCount(pdf), 1);

    // At 40 dots per inch a landscape A4 page is about 468 by 331 pixels, enough to judge its
    // shape and ink. With -singlefile the picture is named "strona.png" without a page number, the
    // name loaded next.
    RunPoppler(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-f"), QStringLiteral("1"),
                QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf,
                Folder.filePath(QStringLiteral("strona"))});
    const QImage page(Folder.filePath(QStringLiteral("strona.png")));
    ASSERT_FALSE(page.isNull());
    // 468 / 331 is about 1.414, as is 297 / 210; the tolerance absorbs the rounding to whole
    // pixels. A portrait page would give about 0.71.
    EXPECT_NEAR(static_cast<double>(page.width()) / page.height(), 297.0 / 210.0, 0.01);
    EXPECT_GT(InkedPixels(page), 500) << "title, table and page number are drawn";
    // A quarter of the page is roughly 38,700 pixels, so the ink must lie between 500 and that.
    EXPECT_LT(InkedPixels(page), page.width() * page.height() / 4) << "not a dark page";
}

TEST_F(PrintPreview, FitToA4PutsAWideListOnOnePage)
{
    const std::unique_ptr<TExportFixture> list = WideFixture();
    const QString pdf = Folder.filePath(QStringLiteral("lista.pdf"));
    Inspect([&pdf](TListPrintPreview &aPreview) {
        auto *widget = aPreview.Dialog().findChild<QPrintPreviewWidget *>();
        // A failed ASSERT in here leaves only the lambda; the test goes on after
        // ShowListPrintPreview.
        ASSERT_NE(widget, nullptr);
        // The widget lays out its pages when first shown, which never happens here, so its page
        // count has to be brought up to date by hand.
        widget->updatePreview();
        EXPECT_EQ(aPreview.PageCount(), 2);
        EXPECT_EQ(widget->pageCount(), 2);
        QPushButton *fit = ToolButton(aPreview, QStringLiteral("Zmieść na A4"));
        ASSERT_NE(fit, nullptr);
        fit->click();
        EXPECT_TRUE(fit->isEnabled());
        // There is no second updatePreview: the click itself has to refresh both the report's
        // count and the widget's.
        EXPECT_EQ(aPreview.PageCount(), 1);
        EXPECT_EQ(widget->pageCount(), 1);
        // The ratio is compared rather than the size: fitting the list must keep the shape of a
        // landscape A4 sheet.
        EXPECT_NEAR(aPreview.Renderer().PageSize().width() / aPreview.Renderer().PageSize().height(), 297.0 / 210.0,
                    0.001);
        EXPECT_TRUE(aPreview.ExportToPDF(pdf));
    });
    ASSERT_TRUE(ShowListPrintPreview(*list->View.horizontalHeader(), TPrintPreviewOptions(QStringLiteral("Lista"))));
    EXPECT_EQ(PdfPageCount(pdf), 1);
    // One pair for the whole run, with the fitting and the PDF export included.
    EXPECT_EQ(Messages.BusyCalls, (QList<bool>{true, false}));
}

TEST_F(PrintPreview, SaveReportIsOfferedOnlyToAHostThatSavesReports)
{
    const std::unique_ptr<TExportFixture> list = RowsFixture(3);
    QList<QWidget *> senders;
    // The same look serves both previews. If the button were offered without a handler, the click
    // would leave senders empty and the comparison below would fail.
    Inspect([&senders](TListPrintPreview &aPreview) {
        QPushButton *save = ToolButton(aPreview, QStringLiteral("Zapisz raport"));
        if (save) {
            save->click();
            EXPECT_EQ(senders, QList<QWidget *>{save});
        }
    });
    TPrintPreviewOptions options(QStringLiteral("Lista"));
    ASSERT_TRUE(ShowListPrintPreview(*list->View.horizontalHeader(), options));
    EXPECT_TRUE(senders.isEmpty());
    options.CustomSaveReport = [&senders](QWidget *aSender) { senders.append(aSender); };
    ASSERT_TRUE(ShowListPrintPreview(*list->View.horizontalHeader(), options));
    // One entry also proves that the second preview had the button, since the look passes silently
    // when it finds none.
    EXPECT_EQ(senders.size(), 1);
}

TEST_F(PrintPreview, APdfThatCannotBeWrittenShowsTheError)
{
    const std::unique_ptr<TExportFixture> list = RowsFixture(3);
    const QString pdf = Folder.filePath(QStringLiteral("brak/lista.pdf"));
    // The failed export is reported by its own result and one error message; the preview around it
    // still counts as shown.
    Inspect([&pdf](TListPrintPreview &aPreview) { EXPECT_FALSE(aPreview.ExportToPDF(pdf)); });
    ASSERT_TRUE(ShowListPrintPreview(*list->View.horizontalHeader(), TPrintPreviewOptions(QStringLiteral("Lista"))));
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST(TableReport, NumbersAndRightAlignedCellsPrintToTheRight)
{
    QStandardItemModel model(2, 2);
    model.setHorizontalHeaderLabels({QStringLiteral("Nazwa"), QStringLiteral("Kwota")});
    for (int r = 0; r < 2; ++r) {
        model.setItem(r, 0, new QStandardItem(QStringLiteral("n%1").arg(r)));
        auto *amount = new QStandardItem(QStringLiteral("%1.00").arg(r));
        amount->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        model.setItem(r, 1, amount);
    }
    // The flag that ends each column marks two decimals. It is off for both, so the alignment
    // checked below comes from the model's items.
    const TTableReport report = TableReportFromModel(
        model, {{0, QStringLiteral("Nazwa"), false}, {1, QStringLiteral("Kwota"), false}}, QStringLiteral("T"), {});
    EXPECT_EQ(report.Headers, (QStringList{QStringLiteral("Lp."), QStringLiteral("Nazwa"), QStringLiteral("Kwota")}));
    ASSERT_EQ(report.Rows.size(), 2);
    // The row number is put in front, so model column c is report cell c + 1, and the second row
    // is numbered 2.
    EXPECT_EQ(report.Rows.at(1).at(0).Text, QStringLiteral("2"));
    EXPECT_TRUE(report.Rows.at(1).at(0).RightAligned);
    EXPECT_FALSE(report.Rows.at(1).at(1).RightAligned);
    EXPECT_TRUE(report.Rows.at(1).at(2).RightAligned);
    // The flag alone is enough: "n0" is no number and its item has no alignment set, yet the cell
    // goes to the right.
    const TTableReport twoDecimals =
        TableReportFromModel(model, {{0, QStringLiteral("Nazwa"), true}}, QStringLiteral("T"), {});
    EXPECT_TRUE(twoDecimals.Rows.at(0).at(1).RightAligned);
}
