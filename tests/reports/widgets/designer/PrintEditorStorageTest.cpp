// The designer's layout loaded and saved: an untouched layout saves byte for byte, only what the
// user changed is written back unzoomed, a JPEG picture is stored whole, and templates and
// pictures that cannot be used are said so and never saved over.
#include "tests/reports/widgets/designer/PrintEditorFrameFixture.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "server/demo/DemoPrintOutTypes.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>

namespace {

// A picture of one colour, encoded in the format given (empty where it cannot be).
QByteArray FilledPicture(const QSize &aSize, const QColor &aColor, const char *aFormat)
{
    QImage image(aSize, QImage::Format_RGB32);
    image.fill(aColor);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, aFormat))
        return {};
    return bytes;
}

TEST_F(PrintEditorFrameTest, AnUntouchedLayoutSavesByteForByteAtAnyZoom)
{
    for (const QByteArray &layout : {DesignerFixtureLayout(), server::demoCardFaceLayout(QStringLiteral("Karta"))}) {
        LoadLayout(layout);
        QByteArray saved;
        Frame->SaveToStream(saved);
        EXPECT_EQ(saved, layout);
        Frame->SetZoom(200);
        Frame->SetZoom(350);
        Frame->SetZoom(100);
        Frame->SetZoom(150);
        Frame->SaveToStream(saved);
        EXPECT_EQ(saved, layout);
        Frame->SetZoom(100);
    }
}

TEST_F(PrintEditorFrameTest, OnlyWhatTheUserChangedIsWrittenBackUnzoomed)
{
    LoadLayout(DesignerFixtureLayout());
    Frame->SetZoom(200);
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoName"));
    EXPECT_EQ(name->Geometry(), QRect(38, 76, 241, 38));

    // Dragged 20 screen pixels right at 200 %: 10 layout pixels.
    Drag(name, QPoint(40, 10), QPoint(20, 0));
    EXPECT_EQ(name->Geometry().left(), 58);
    // The bar code top aligned: rotated upright.
    Click(Frame->FindReportObject(QStringLiteral("bcCard")));
    Frame->SetVerticalAlignment(0);
    ASSERT_TRUE(Save());
    const QStringList differences = LayoutDifferences(DesignerFixtureLayout(), Layout);
    EXPECT_EQ(differences, (QStringList{QStringLiteral("mmoName.Left"), QStringLiteral("bcCard.Rotation")}));
    std::unique_ptr<TfrxReport> saved = ReadFrxReport(Layout);
    EXPECT_DOUBLE_EQ(saved->FindObject(u"mmoName")->Left(), 28.89765);
    EXPECT_EQ(saved->FindObject(u"bcCard")->Prop(u"Rotation"), QStringLiteral("90"));

    // Saved again unchanged: the same bytes.
    const QByteArray first = Layout;
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, first);

    // The pattern (loaded with the very bytes of the layout) is the layout as it was opened.
    Messages.Answer = true;
    Button("btnReset")->click();
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, DesignerFixtureLayout());
}

// A JPEG picture put into the layout is stored so that the printout reads it whole.
TEST_F(PrintEditorFrameTest, AJpegPictureOfTheLayoutIsStoredWhole)
{
    LoadLayout(DesignerFixtureLayout());
    const QByteArray jpeg = FilledPicture(QSize(48, 64), QColor(30, 110, 190), "JPG");
    ASSERT_FALSE(jpeg.isEmpty());
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("zdjecie.jpg"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(jpeg);
    out.close();
    Click(Frame->FindReportObject(QStringLiteral("fpvPhoto")));
    ASSERT_TRUE(Frame->LoadElementImage(file));
    ASSERT_TRUE(Save());
    const std::unique_ptr<TfrxReport> stored = ReadFrxReport(Layout);
    const auto *photo = dynamic_cast<const TfrxPictureView *>(stored->FindObject(u"fpvPhoto"));
    ASSERT_NE(photo, nullptr);
    EXPECT_EQ(photo->PictureData(), jpeg);
    EXPECT_EQ(QImage::fromData(photo->PictureData()).size(), QSize(48, 64));
}

// Two picture elements of the same bytes: each shows the picture; another picture loaded into one
// leaves the other's shown and stored as it was.
TEST_F(PrintEditorFrameTest, PicturesOfTheSameBytesStayEachElementsOwn)
{
    const QByteArray png = FilledPicture(QSize(24, 16), QColor(20, 120, 60), "PNG");
    ASSERT_FALSE(png.isEmpty());
    const QImage logo = QImage::fromData(png);
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(DesignerFixtureLayout());
    for (const char16_t *name : {u"fpvPhoto", u"fpvLogo"})
        dynamic_cast<TfrxPictureView &>(*report->FindObject(name)).SetPictureData(png);
    LoadLayout(WriteFrxXml(*report));
    TExtPanel *photo = Frame->FindReportObject(QStringLiteral("fpvPhoto"));
    TExtPanel *other = Frame->FindReportObject(QStringLiteral("fpvLogo"));
    ASSERT_TRUE(photo && other);
    EXPECT_EQ(photo->Image()->Picture(), logo);
    EXPECT_EQ(other->Image()->Picture(), logo);

    QImage replacement(12, 12, QImage::Format_RGB32);
    replacement.fill(Qt::red);
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("inny.png"));
    ASSERT_TRUE(replacement.save(file, "PNG"));
    Click(photo);
    ASSERT_TRUE(Frame->LoadElementImage(file));
    EXPECT_EQ(photo->Image()->Picture(), replacement);
    EXPECT_EQ(other->Image()->Picture(), logo);
    ASSERT_TRUE(Save());
    const std::unique_ptr<TfrxReport> stored = ReadFrxReport(Layout);
    EXPECT_EQ(dynamic_cast<const TfrxPictureView &>(*stored->FindObject(u"fpvLogo")).PictureData(), png);
    EXPECT_EQ(QImage::fromData(dynamic_cast<const TfrxPictureView &>(*stored->FindObject(u"fpvPhoto")).PictureData()),
              replacement);
}

TEST_F(PrintEditorFrameTest, TemplatesAndPicturesThatCannotBeUsed)
{
    // An empty layout with a pattern: the pattern is loaded but not shown.
    Layout.clear();
    Pattern = DesignerFixtureLayout();
    Frame->LoadFromStream(&Layout, &Picture, &Pattern, false);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(Messages.Errors.first(), QStringLiteral("Szablon jest niepoprawny.\r\nZresetuj uprawnienia do ustawień "
                                                      "fabrycznych - przycisk z gumką w górnym menu."));
    EXPECT_EQ(Frame->PageNo(), 0);
    EXPECT_FALSE(Frame->FindReportObject(QStringLiteral("mmoName")));
    EXPECT_FALSE(Frame->Save());
    EXPECT_TRUE(Layout.isEmpty());
    // The reset brings the pattern after the question.
    Messages.Answer = true;
    Button("btnReset")->click();
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Czy na pewno przywrócić ustawienia domyślne?"));
    EXPECT_TRUE(Frame->FindReportObject(QStringLiteral("mmoName")));

    // A layout that is no template: the same message, nothing shown and nothing saved over it.
    Messages.Errors.clear();
    LoadLayout("this is no layout");
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Szablon jest niepoprawny.")));
    EXPECT_FALSE(Frame->Save());
    EXPECT_EQ(Layout, QByteArray("this is no layout"));
    // Its pattern, the same bytes, has nothing to go back to.
    Button("btnReset")->click();
    EXPECT_EQ(Frame->PageNo(), 0);
    EXPECT_FALSE(Frame->Save());

    // Pictures: no image, a metafile, one claiming more pixels than is sensible.
    LoadLayout(DesignerFixtureLayout());
    QTemporaryDir folder;
    // A bitmap whose header claims 20000 x 20000 pixels, with a few bytes behind it.
    QByteArray huge("BM");
    auto le = [&huge](quint32 aValue, int aBytes) {
        for (int i = 0; i < aBytes; ++i)
            huge.append(static_cast<char>((aValue >> (8 * i)) & 0xFF));
    };
    le(54 + 64, 4);
    le(0, 4);
    le(54, 4);
    le(40, 4);
    le(20000, 4);
    le(20000, 4);
    le(1, 2);
    le(24, 2);
    le(0, 4);
    le(0, 4);
    le(2835, 4);
    le(2835, 4);
    le(0, 4);
    le(0, 4);
    huge.append(64, '\x7f');
    QByteArray metafile(64, '\0');
    metafile[0] = 1; // an enhanced metafile's header record
    metafile[40] = ' ';
    metafile[41] = 'E';
    metafile[42] = 'M';
    metafile[43] = 'F';
    const QByteArray pictures[] = {QByteArray("not a picture at all, just some text of some length"), metafile, huge};
    Click(Frame->FindReportObject(QStringLiteral("fpvPhoto")));
    for (const QByteArray &bytes : pictures) {
        Messages.Errors.clear();
        const QString file = folder.filePath(QStringLiteral("obraz.png"));
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(bytes);
        out.close();
        EXPECT_FALSE(Frame->ChangePrintPicture(file));
        EXPECT_FALSE(Frame->LoadElementImage(file));
        EXPECT_EQ(Messages.Errors,
                  (QStringList{QStringLiteral("Nieprawidłowy obraz"), QStringLiteral("Nieprawidłowy obraz")}));
    }
    EXPECT_TRUE(Frame->PrintPictureBytes().isEmpty());
    ASSERT_TRUE(Save());
    EXPECT_EQ(Layout, DesignerFixtureLayout());

    // A stored background that cannot be read: said so, the layout shown without it, and its
    // bytes stored back as they came.
    Messages.Errors.clear();
    LoadLayout(DesignerFixtureLayout(), metafile);
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Nieprawidłowy obraz")});
    EXPECT_EQ(Frame->PageNo(), 1);
    EXPECT_TRUE(Frame->PrintPicturePage().isNull());
    Click(Frame->FindReportObject(QStringLiteral("mmoName")));
    Key(Qt::Key_Right, Qt::ControlModifier);
    ASSERT_TRUE(Save());
    EXPECT_EQ(Picture, metafile);
    EXPECT_EQ(LayoutDifferences(DesignerFixtureLayout(), Layout), QStringList{QStringLiteral("mmoName.Left")});
}

} // namespace
