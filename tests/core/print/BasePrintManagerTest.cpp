// The print manager over a two-page layout with background pictures: loading, cutting the
// background, printing page by page and the streams it keeps.
#include "core/print/BasePrintManager.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxXml.h"

#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Installs itself as the process-wide message handler for as long as it lives. Information, errors
// and warnings go into one list in call order, so a test can compare the exact sequence but not
// the kind. Questions get a fixed refusal (false, Cancel, an empty file name), so code under test
// never waits for a user.
class TRecordedMessages : public IUserMessages
{
public:
    // SetUserMessages returns the handler it replaces, and the destructor puts that one back.
    // Nested recorders must therefore end in reverse order of creation. Shown is declared before
    // FPrevious, so the list already exists when the object registers itself.
    TRecordedMessages() : FPrevious(SetUserMessages(this)) {}
    ~TRecordedMessages() override { SetUserMessages(FPrevious); }
    void ShowInformation(const QString &aText) override { Shown << aText; }
    void ShowError(const QString &aText) override { Shown << aText; }
    void ShowWarning(const QString &aText) override { Shown << aText; }
    bool ShowQuestion(const QString &) override { return false; }
    TQuestionAnswer AskYesNoCancel(const QString &) override { return TQuestionAnswer::Cancel; }
    QString ChooseFile(TFileDialogKind, const QString &, const QString &) override { return {}; }
    void SetBusy(bool) override {}
    QStringList Shown;

private:
    IUserMessages *FPrevious;
};

// Object names carry the page number, so the test can find mmoText2 or Page2 by name in a report
// with several pages.
QByteArray Page(int aNumber, bool aWithPicture)
{
    const QByteArray n = QByteArray::number(aNumber);
    QByteArray page = "  <TfrxReportPage Name=\"Page" + n +
                      "\">\r\n"
                      "    <TfrxReportTitle Name=\"ReportTitle" +
                      n +
                      "\" Height=\"200\" Top=\"0\" Width=\"700\">\r\n"
                      "      <TfrxMemoView Name=\"mmoText" +
                      n +
                      "\" Left=\"0\" Top=\"0\" Width=\"300\" Height=\"20\" "
                      "Text=\"Strona " +
                      n + "\"/>\r\n";
    // The first page's picture has no number: page 1 gives fpvPrintPicture and page 2 gives
    // fpvPrintPicture2. The lookups in the background test depend on exactly these two names.
    if (aWithPicture)
        page += "      <TfrxPictureView Name=\"fpvPrintPicture" + (aNumber == 1 ? QByteArray() : n) +
                "\" Left=\"0\" Top=\"20\" Width=\"100\" Height=\"100\"/>\r\n";
    return page + "    </TfrxReportTitle>\r\n  </TfrxReportPage>\r\n";
}

// With aSecondPicture false, every page after the first lacks its picture view, not just page 2.
// The data page in front is no report page and gets no share of the background: two report pages
// still split it in two.
QByteArray PagesLayout(int aPages, bool aSecondPicture = true)
{
    QByteArray layout =
        "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
        "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n";
    for (int i = 1; i <= aPages; ++i)
        layout += Page(i, i == 1 || aSecondPicture);
    return layout + "</TfrxReport>\r\n";
}

// Upper half red, lower half blue, so a cut in the wrong row shows as a wrong colour. For a height
// of 3000, rows 0 to 1499 are red and 1500 to 2999 are blue.
QByteArray Background(int aHeight)
{
    QImage image(10, aHeight, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < aHeight / 2; ++y)
        for (int x = 0; x < 10; ++x)
            image.setPixel(x, y, qRgb(255, 0, 0));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

// Gives a null image when the name is unknown or belongs to another kind of object, so a missing
// picture shows as a wrong size in the caller's check instead of a crash.
QImage PictureOf(const TBasePrintManager &aManager, const QString &aName)
{
    auto *picture = dynamic_cast<TfrxPictureView *>(aManager.Report().FindObject(aName));
    return picture ? QImage::fromData(picture->PictureData()) : QImage();
}

TEST(BasePrintManager, EmptyStreamsRaiseTheTwoLineMessage)
{
    TBasePrintManager manager;
    const QString expected = QString::fromUtf8("Brak zapisanego poprawnego szablonu wydruku.\r\nPodgląd zostanie "
                                               "wygenerowany na podstawie aktualnych parametrów.");
    // Pass 0 loads a layout and pass 1 prepared pages; both must refuse empty input with the same
    // text. ADD_FAILURE is reached only if the loader returned without raising.
    for (int which = 0; which < 2; ++which) {
        try {
            which == 0 ? manager.LoadPrintLayout(QByteArray()) : manager.LoadPreparedPrintLayout(QByteArray());
            ADD_FAILURE() << "no error";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), expected);
        }
    }
}

TEST(BasePrintManager, APreparedStreamLoadsAsPreparedPages)
{
    TBasePrintManager manager;
    manager.LoadPrintLayout(PagesLayout(1));
    manager.PrepareReport();
    // The prepared pages exist only after PrepareReport, so the order of these calls matters.
    const QByteArray prepared = manager.PreparedPages()->SaveToBytes();
    TBasePrintManager other;
    // Prepared bytes go in through the layout loader on purpose: it has to tell the two kinds
    // apart by content and fill PreparedPages, leaving the report without design pages.
    other.LoadPrintLayout(prepared);
    ASSERT_NE(other.PreparedPages(), nullptr);
    EXPECT_EQ(other.PreparedPages()->FindObjects(u"mmoText1").size(), 1u);
    EXPECT_TRUE(other.Report().DesignPages().empty()) << "the template is not replaced";
    // PagesLayout does not mention this option, so the value cannot come from the layout text.
    EXPECT_EQ(manager.Report().Prop(u"EngineOptions.ConvertNulls"), QStringLiteral("False"));
}

TEST(BasePrintManager, BackgroundIsCutIntoOneStripPerDesignPage)
{
    TBasePrintManager manager;
    manager.LoadPrintLayout(PagesLayout(2));
    manager.LoadPrintPicture(Background(3000));
    const QImage top = PictureOf(manager, QStringLiteral("fpvPrintPicture"));
    const QImage bottom = PictureOf(manager, QStringLiteral("fpvPrintPicture2"));
    ASSERT_EQ(top.size(), QSize(10, 1500));
    ASSERT_EQ(bottom.size(), QSize(10, 1500));
    // Checks both sides of the cut: the last row of the upper strip is source row 1499, still red,
    // and the first row of the lower strip is source row 1500, already blue. A shift by one row
    // would fail one of them.
    EXPECT_EQ(top.pixelColor(5, 1499), QColor(Qt::red));
    EXPECT_EQ(bottom.pixelColor(5, 0), QColor(Qt::blue));

    TBasePrintManager missing;
    // Here page 2 has no picture to fill. The strip height still follows the number of design
    // pages, 3000 / 2 = 1500, not the number of pictures found.
    missing.LoadPrintLayout(PagesLayout(2, false));
    missing.LoadPrintPicture(Background(3000));
    EXPECT_EQ(PictureOf(missing, QStringLiteral("fpvPrintPicture")).height(), 1500);
    EXPECT_THROW(missing.LoadPrintPicture(QByteArray(100, 'x')), Exception);
}

TEST(BasePrintManager, TwoDesignPagesPrintTwiceWithThePaperPrompt)
{
    const TRecordedMessages messages;
    TBasePrintManager manager;
    manager.LoadPrintLayout(PagesLayout(2));
    manager.SetShowMessageBeforePrintPage(true);
    QStringList printed;
    // Stands in for the real printer and notes which page texts each call received. If one call
    // carried both pages, it would record "Strona 1+Strona 2", so the two separate entries
    // expected below show one page per call.
    manager.SetPrinter([&printed](const TfrxPreparedReport &aPages) {
        QStringList texts;
        for (const QString &name : {QStringLiteral("mmoText1"), QStringLiteral("mmoText2")})
            for (TfrxComponent *object : aPages.FindObjects(name))
                texts << aPages.ObjectText(*object);
        printed << texts.join(u'+');
        return true;
    });
    EXPECT_TRUE(manager.Print(false));
    EXPECT_EQ(printed, (QStringList{QStringLiteral("Strona 1"), QStringLiteral("Strona 2")}));
    EXPECT_EQ(messages.Shown,
              (QStringList{QString::fromUtf8("Wydruk strony: 1, proszę przygotować papier do wydruku."),
                           QString::fromUtf8("Wydruk strony: 2, proszę przygotować papier do wydruku.")}));
    // Both design pages must end up visible, whatever was done to them while they were printed one
    // at a time.
    for (TfrxReportPage *page : manager.Report().DesignPages())
        EXPECT_TRUE(page->Visible());
    // The kept streams hold the whole report.
    TfrxPreparedReport kept;
    kept.LoadFromBytes(manager.PrintPreparedOut());
    EXPECT_EQ(kept.PageCount(), 2);
    EXPECT_TRUE(ReadFrxReport(manager.PrintOut())->FindPage(u"Page2"));

    // One failed page does not stop the next; the result is False.
    int calls = 0;
    manager.SetShowMessageBeforePrintPage(false);
    // The counter becomes 1 on the first call, which reports failure, and 2 on the second, which
    // succeeds.
    manager.SetPrinter([&calls](const TfrxPreparedReport &) { return ++calls != 1; });
    EXPECT_FALSE(manager.Print(true));
    EXPECT_EQ(calls, 2);
}

TEST(BasePrintManager, OneDesignPagePrintsOnceAndHonoursPrepareBeforePrint)
{
    TBasePrintManager manager;
    manager.LoadPrintLayout(PagesLayout(1));
    int calls = 0;
    manager.SetPrinter([&calls](const TfrxPreparedReport &) { return ++calls > 0; });
    manager.PrepareReport();
    // The address serves as the mark of a preparation: Print(false) must keep using this object.
    // After Print(true) only non-null is checked, because a newly allocated report may land at the
    // old address and a comparison would prove nothing.
    TfrxPreparedReport *before = manager.PreparedPages();
    EXPECT_TRUE(manager.Print(false));
    EXPECT_EQ(manager.PreparedPages(), before) << "no new preparation";
    EXPECT_TRUE(manager.Print(true));
    EXPECT_NE(manager.PreparedPages(), nullptr);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(manager.PageNo(), 1);
    EXPECT_FALSE(manager.PrintOut().isEmpty());
}

TEST(BasePrintManager, StreamsKeepTheBackgroundOnlyWhenPrintedWithIt)
{
    for (const bool withBackground : {false, true}) {
        SCOPED_TRACE(withBackground);
        TBasePrintManager manager;
        manager.LoadPrintLayout(PagesLayout(1));
        // The layout itself holds no picture data, so any found in the streams below comes from
        // this call.
        manager.LoadPrintPicture(Background(100));
        manager.SetPrintWithBackground(withBackground);
        EXPECT_EQ(manager.SavePrintedBackgroundToDatabase(), withBackground);
        manager.SetPrinter([](const TfrxPreparedReport &) { return true; });
        ASSERT_TRUE(manager.Print(true));
        // Searches the raw bytes for the property name under which picture data is written. The
        // layout stream and the prepared stream are checked separately, since both have to follow
        // the setting.
        EXPECT_EQ(manager.PrintOut().contains("Picture.PropData"), withBackground);
        EXPECT_EQ(manager.PrintPreparedOut().contains("Picture.PropData"), withBackground);
    }
}

} // namespace
