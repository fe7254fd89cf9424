// The grid list's top-panel buttons against the server's products: the CSV file of the columns the
// user sees and the column-visibility dialog whose choice outlives the frame.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/util/VQUtils.h"
#include "platform/seam/Seam.h"
#include "platform/strings/StringList.h"
#include "tests/ui/lists/GridListFixture.h"
#include "ui/export/ColumnVisibilityDialog.h"
#include "ui/export/CsvExport.h"
#include "ui/lists/DBGridEx.h"

#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds a product grid with four columns and uses its panel buttons to export a CSV file and to
// hide a column. SetUp opens the data set and describes the columns, NewFrame makes a frame over
// them, and Click presses a button by name. The program that would open the file and the column
// dialog are replaced through guards, so neither test waits for a user. Data set, fields and
// action belong to the fixture, so they outlive the frames and a second frame can be compared with
// the first.
class GridListExport : public ::testing::Test, public TGridListFixture
{
protected:
    void SetUp() override
    {
        Products = OpenProducts();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use Products
        // unchecked.
        ASSERT_NE(Products, nullptr);
        // "Stawka" names no amount: only the two-decimal format keeps its values numbers.
        Fields.Add(QStringLiteral("NAME=Nazwa,120"));
        Fields.Add(QStringLiteral("PRICE=Stawka,80;DisplayFormat:%2.2"));
        Fields.Add(QStringLiteral("CODE=Kod,80"));
        Fields.Add(QStringLiteral("ID=Id,21"));
        Action.setObjectName(QStringLiteral("actProductsExport"));
    }

    std::unique_ptr<TframeGridWithSearch> NewFrame()
    {
        auto frame = std::make_unique<TframeGridWithSearch>();
        frame->setObjectName(QStringLiteral("frameProductsExport"));
        frame->SetAction(&Action);
        frame->resize(800, 600);
        frame->Initialize({ObjectToParam(QStringLiteral("DataSet"), Products),
                           ObjectToParam(QStringLiteral("DisplayFields"), &Fields),
                           QStringLiteral("ParentCaption=Produkty: cennik")});
        frame->show();
        return frame;
    }
    // aButton must match the button's object name, because the search result is used without a
    // check.
    static void Click(const TframeGridWithSearch &aFrame, const char *aButton)
    {
        aFrame.findChild<QToolButton *>(QLatin1String(aButton))->click();
    }

    TClientDataSet *Products = nullptr;
    TStringList Fields;
    QAction Action;
};

TEST_F(GridListExport, TheCsvButtonWritesTheColumnsTheUserSees)
{
    QStringList opened;
    // Records the file name instead of starting a program for it.
    const TSeamGuard<TCsvFileOpener> opener(&SetCsvFileOpener,
                                            [&opened](const QString &aFileName) { opened.append(aFileName); });
    const QTemporaryDir folder;
    // The extension is in capitals on purpose: the opened name must equal the chosen one, with no
    // second extension added.
    Messages.ChosenFile = folder.filePath(QStringLiteral("produkty.CSV"));
    const auto frame = NewFrame();
    // The export has to go through all the rows, so the cursor starts away from both ends to show
    // that it is put back.
    Products->SetRecNo(3);
    Click(*frame, "btnExportCSV");

    ASSERT_EQ(Messages.FileDialogs.size(), 1);
    // The colon in "Produkty: cennik" becomes an underscore in the suggested name.
    EXPECT_TRUE(Messages.FileDialogs.at(0).contains(QStringLiteral("Produkty_ cennik_")))
        << Messages.FileDialogs.at(0).toStdString();
    ASSERT_EQ(opened, QStringList{Messages.ChosenFile});
    QFile file(Messages.ChosenFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = file.readAll().split('\n');
    ASSERT_EQ(lines.size(), ProductCount + 2); // the header, the rows, the empty tail after the last CR LF
    // The 21-pixel "Id" column is left out; the two-decimal column is written plainly.
    EXPECT_EQ(lines.at(0), "\"Lp.\";\"Nazwa\";\"Stawka\";\"Kod\";\r");
    // Text is written as ="0001", which makes a spreadsheet keep the leading zeros, while the
    // price stays a plain quoted number. The \r remains because the file was split at \n alone.
    EXPECT_EQ(lines.at(1), "\"1\";=\"Produkt 17\";\"0.00\";=\"0001\";\r");
    EXPECT_EQ(lines.at(41), "\"41\";=\"Produkt 00\";\"0.00\";=\"0041\";\r");
    EXPECT_EQ(Products->RecNo(), 3) << "the cursor comes back to its row";
}

TEST_F(GridListExport, TheColumnDialogHidesAColumnThatStaysHiddenInTheNextFrame)
{
    NewFrame()->Finalize(true, false); // the first save creates the layout's section
    const TSeamGuard<TColumnVisibilityRunner> runner(&SetColumnVisibilityRunner,
                                                     [](TfrmGridWithSearchColVisibility &aDialog) {
                                                         // Item 2 is "Kod", counting from zero in the order
                                                         // of Fields, and matches header section 2 below.
                                                         aDialog.Columns()->item(2)->setCheckState(Qt::Unchecked);
                                                         return static_cast<int>(QDialog::Accepted);
                                                     });
    {
        // The block destroys this frame before the next is built, so the hidden column can only
        // come from what was saved.
        const auto frame = NewFrame();
        frame->LoadGrid();
        Click(*frame, "btnColumnsVisibility");
        EXPECT_TRUE(frame->Grid()->horizontalHeader()->isSectionHidden(2));
        // Fields asks for 120, yet the loaded width is 150; the next frame must show the same.
        EXPECT_EQ(frame->Grid()->horizontalHeader()->sectionSize(0), 150);
    }
    const auto frame = NewFrame();
    frame->LoadGrid();
    const QHeaderView *header = frame->Grid()->horizontalHeader();
    EXPECT_TRUE(header->isSectionHidden(2));
    EXPECT_FALSE(header->isSectionHidden(0));
    EXPECT_EQ(header->sectionSize(0), 150);
}

} // namespace
