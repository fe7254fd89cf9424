// The company logo: the logo window's frame with its one-bit conversion and step files, its
// refusals and its small layout, and the company editor's logo shown, changed, deleted and saved.
#include "companies/widgets/LogotypFrame.h"

#include "companies/widgets/EditorCompanyFrame.h"
#include "core/print/MonoPicture.h"
#include "core/util/VQWinSysUtils.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/RecordingUserMessages.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtEndian>

namespace {

// The buffer writes straight into the byte array, so the array is complete once the image is
// saved. The format is Qt's name for it, here BMP or PNG.
QByteArray LogoTestEncoded(const QImage &aImage, const char *aFormat)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    aImage.save(&buffer, aFormat);
    return bytes;
}

// Grey 128 lies just above the middle, so a plain threshold would turn the whole picture white. A
// mix of black and white pixels proves that it was dithered.
QImage LogoTestGrey(int aWidth, int aHeight)
{
    QImage image(aWidth, aHeight, QImage::Format_RGB888);
    image.fill(qRgb(128, 128, 128));
    return image;
}

// Gives each test its own runtime directory, so step files from one test cannot be taken for those
// of another and the user's real directory stays untouched.
class LogotypFrame : public TCompanyEditorFixture
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(Root.isValid());
        FOldRuntime = qgetenv("XDG_RUNTIME_DIR");
        // A runtime directory has to be open to its owner alone, and Qt checks this, so the rights
        // are set before the variable points there.
        QFile::setPermissions(Root.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Root.path()));
    }
    // The environment belongs to the whole process, so the old value goes back for the tests that
    // follow.
    void TearDown() override { qputenv("XDG_RUNTIME_DIR", FOldRuntime); }
    // The file closes when the function returns, so its bytes are on disk before the path is used.
    // An existing file of the same name is overwritten.
    QString Write(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = Root.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }
    static bool StepFilesExist()
    {
        for (int step = 1; step <= 3; ++step)
            if (QFile::exists(TframeLogotyp2::StepFileName(step)))
                return true;
        return false;
    }
    // A file that cannot be opened gives empty bytes, the same as an empty file, so callers check
    // the size or compare the content.
    static QByteArray Read(const QString &aPath)
    {
        QFile file(aPath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Builds the company in memory without saving it. The type is set because it decides the
    // layout of the logo frame.
    std::unique_ptr<TCompany> NewCompany(int aType, const QByteArray &aLogo = {})
    {
        std::unique_ptr<TCompany> company = Create<TCompany>(DataModule.get());
        company->CompanyType()->SetId(aType);
        company->SetLogo(aLogo);
        return company;
    }
    QTemporaryDir Root;
    TRecordingUserMessages Messages;

private:
    QByteArray FOldRuntime;
};

// Follows one picture all the way: chosen through the file dialog, converted, written as three
// step files, then handed to the company.
TEST_F(LogotypFrame, APrinterOfOneBitGetsTheDitheredBitmapAndTheStepFiles)
{
    const std::unique_ptr<TCompany> company = NewCompany(2);
    TframeLogotyp2 frame;
    frame.PrepareInterface(company.get(), false, {});
    EXPECT_EQ(Control<QLabel>(frame, "LabBlackSize")->text(), QStringLiteral("brak"));
    frame.PosnetPrinter = true;
    Messages.ChosenFile = Write(QStringLiteral("grey.bmp"), LogoTestEncoded(LogoTestGrey(4, 2), "BMP"));
    frame.btChoiceFileClick();
    ASSERT_EQ(Messages.FileDialogs, QStringList({QStringLiteral("Open bitmapa BMP (*.bmp)|*.bmp ")}));
    EXPECT_TRUE(Messages.Warnings.isEmpty());
    EXPECT_EQ(Control<QLabel>(frame, "LabBlackSize")->text(), QStringLiteral("4 x 2"));
    EXPECT_EQ(frame.GraphicsWidth, 4);
    EXPECT_EQ(frame.GraphicsHeight, 2);

    // The third file is the logo kept: one bit per pixel, middle grey dithered to a checkerboard.
    const QByteArray third = Read(TframeLogotyp2::StepFileName(3));
    // Stops here if the file is too short, because the next check reads bytes 28 and 29 directly.
    ASSERT_GE(third.size(), 30);
    // In a BMP the bits per pixel are a 16-bit little-endian number at offset 28: 14 bytes of file
    // header and 14 more into the info header.
    EXPECT_EQ(qFromLittleEndian<quint16>(third.constData() + 28), 1);
    EXPECT_EQ(frame.PictureBytes(), third);
    const QImage kept = MonoPicture::ReadPicture(third);
    QString bits;
    for (int y = 0; y < kept.height(); ++y)
        for (int x = 0; x < kept.width(); ++x)
            bits += qGray(kept.pixel(x, y)) > 127 ? QLatin1Char('1') : QLatin1Char('0');
    // The pixels are read row by row, four to a row: 1010 and then 0101, which is the
    // checkerboard.
    EXPECT_EQ(bits, QStringLiteral("10100101"));
    for (int step : {1, 2}) {
        const QImage picture = MonoPicture::ReadPicture(Read(TframeLogotyp2::StepFileName(step)));
        EXPECT_EQ(picture.size(), QSize(4, 2)) << step;
    }
    // The mask leaves just the read rights of the group and of others, and the result must be
    // empty.
    EXPECT_EQ(QFileInfo(TframeLogotyp2::StepFileName(3)).permissions() &
                  (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());

    frame.GetValuesFromInterface(company.get());
    EXPECT_EQ(company->Logo(), third);
}

TEST_F(LogotypFrame, APictureIsTakenAsItIsWithoutConversion)
{
    // Made with the same dithering and one-bit steps the test expects to be skipped, so this
    // bitmap already suits the printer.
    const QImage dithered = MonoPicture::ToOneBit(MonoPicture::DitherSierra(LogoTestGrey(8, 3)));
    struct TCase
    {
        const char *Name;
        bool Posnet;
        QByteArray Bytes;
    } cases[] = {
        {"one-bit bitmap for the one-bit printer", true, MonoPicture::BmpBytes(dithered)},
        {"PNG without the one-bit printer", false, LogoTestEncoded(LogoTestGrey(8, 3), "PNG")},
    };
    for (const TCase &c : cases) {
        const std::unique_ptr<TCompany> company = NewCompany(2);
        TframeLogotyp2 frame;
        frame.PrepareInterface(company.get(), false, {});
        frame.PosnetPrinter = c.Posnet;
        // The name has no extension, so the kind of picture has to be recognised from its bytes.
        // The second row overwrites the first row's file.
        ASSERT_TRUE(frame.ChooseFile(Write(QStringLiteral("chosen"), c.Bytes))) << c.Name;
        EXPECT_FALSE(StepFilesExist()) << c.Name;
        frame.GetValuesFromInterface(company.get());
        // Compared byte for byte: decoding the picture and encoding it again could show the same
        // image and still fail here.
        EXPECT_EQ(company->Logo(), c.Bytes) << c.Name;
        EXPECT_EQ(Control<QLabel>(frame, "LabBlackSize")->text(), QStringLiteral("8 x 3")) << c.Name;
    }
}

TEST_F(LogotypFrame, ADamagedOrOversizedFileIsRefusedAndChangesNothing)
{
    const QByteArray logo = LogoTestEncoded(LogoTestGrey(6, 6), "PNG");
    // A valid PNG with zeros behind it. Its picture is small and readable, so the length of the
    // file, over the limit by the size of the original, is the reason to refuse it.
    QByteArray huge = logo;
    huge.append(QByteArray(MonoPicture::MaxFileBytes, '\0'));
    const QString missing = Root.filePath(QStringLiteral("missing.png"));
    struct TCase
    {
        const char *Name;
        QString Path;
    } cases[] = {
        {"no picture", Write(QStringLiteral("text.png"), "not a picture")},
        {"over 4 MB", Write(QStringLiteral("huge.png"), huge)},
        {"over 4096 wide", Write(QStringLiteral("wide.png"), LogoTestEncoded(LogoTestGrey(4097, 1), "PNG"))},
        {"no such file", missing},
    };
    for (const TCase &c : cases) {
        // The company starts with a good logo, so the checks below can tell a refusal that keeps
        // the old picture from one that clears it.
        const std::unique_ptr<TCompany> company = NewCompany(2, logo);
        TframeLogotyp2 frame;
        frame.PrepareInterface(company.get(), false, {});
        frame.PosnetPrinter = true;
        // The recorder is shared by the rows, and each row must give exactly one warning of its
        // own.
        Messages.Warnings.clear();
        EXPECT_FALSE(frame.ChooseFile(c.Path)) << c.Name;
        EXPECT_EQ(Messages.Warnings, QStringList({TframeLogotyp2::DamagedMessage})) << c.Name;
        EXPECT_FALSE(StepFilesExist()) << c.Name;
        frame.GetValuesFromInterface(company.get());
        EXPECT_EQ(company->Logo(), logo) << c.Name;
        EXPECT_EQ(Control<QLabel>(frame, "LabBlackSize")->text(), QStringLiteral("6 x 6")) << c.Name;
    }
}

TEST_F(LogotypFrame, AStepFileReplacedByALinkIsNotFollowed)
{
    const QString target = Write(QStringLiteral("elsewhere.txt"), "kept");
    // The link takes the place of the first step file before the conversion runs. Writing through
    // it would replace the word in the target with picture bytes.
    ASSERT_TRUE(QFile::link(target, TframeLogotyp2::StepFileName(1)));
    const std::unique_ptr<TCompany> company = NewCompany(2);
    TframeLogotyp2 frame;
    frame.PrepareInterface(company.get(), false, {});
    frame.PosnetPrinter = true;
    // A step file that cannot be written in the usual way must not make the choice fail.
    ASSERT_TRUE(frame.ChooseFile(Write(QStringLiteral("grey.bmp"), LogoTestEncoded(LogoTestGrey(4, 2), "BMP"))));
    EXPECT_EQ(Read(target), QByteArray("kept"));
    // The logo itself does not depend on the step files.
    EXPECT_TRUE(MonoPicture::IsOneBit(MonoPicture::ReadPicture(frame.PictureBytes())));
}

TEST_F(LogotypFrame, APartnerFirmGetsTheSmallLayoutAndAnEmptyLogoSavesAsNone)
{
    const std::unique_ptr<TCompany> company = NewCompany(19, QByteArray("stale"));
    // The logo is set and then emptied, so the frame meets a company that had one before and must
    // show it as having none.
    company->SetLogo({});
    TframeLogotyp2 frame;
    frame.PrepareInterface(company.get(), false, {});
    EXPECT_EQ(Control<QLabel>(frame, "LabRed")->text(), QStringLiteral("Zalecany rozmiar 150x150"));
    EXPECT_EQ(Control<QWidget>(frame, "ShapeBlack")->size(), QSize(150, 150));
    EXPECT_EQ(Control<QWidget>(frame, "iLogo")->size(), QSize(150, 150));
    // The frame is not shown, so isVisible would be false for each control and prove nothing.
    // isVisibleTo asks whether the control would show if the frame did.
    for (const char *hidden : {"LabRedSize", "LabBlue", "LabBlueSize", "LabBlueMono", "ShapeRed", "ShapeBlue"})
        EXPECT_FALSE(Control<QWidget>(frame, hidden)->isVisibleTo(&frame)) << hidden;
    const int left = Control<QWidget>(frame, "btChoiceFile")->geometry().left();
    EXPECT_EQ(left, 17);
    // In Qt right() is left plus width minus 1, so adding 1 gives the first free pixel, and 5 more
    // are the gap between the buttons.
    EXPECT_EQ(Control<QWidget>(frame, "btnPhotoSave")->geometry().left(),
              Control<QWidget>(frame, "btChoiceFile")->geometry().right() + 1 + 5);
    // The same rule applies downwards: a shape 150 high with its top at t has its bottom at t +
    // 149, so the button starts at t + 180.
    EXPECT_EQ(Control<QWidget>(frame, "btChoiceFile")->geometry().top(),
              Control<QWidget>(frame, "ShapeBlack")->geometry().bottom() + 1 + 30);
    EXPECT_EQ(Control<QLabel>(frame, "LabBlackSize")->text(), QStringLiteral("brak"));
    frame.GetValuesFromInterface(company.get());
    EXPECT_TRUE(company->Logo().isEmpty());
}

TEST_F(LogotypFrame, TheEditorShowsChangesDeletesAndSavesTheLogo)
{
    const QByteArray logo = LogoTestEncoded(LogoTestGrey(20, 10), "PNG");
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id = 19"));
    const int id = company->Id();
    // Longer than a picture's signature, so the bytes are not refused for their length alone and
    // their content has to be judged.
    company->SetLogo(QByteArray("no picture inside, only these bytes and more of them to pass the signature size"));
    TframeEditorCompany frame;
    frame.SetdmMain(DataModule.get());
    frame.PrepareInterface(company.get(), false, {});
    // A damaged logo is reported and dropped, the company's bytes with it.
    EXPECT_EQ(Messages.Warnings, QStringList({TframeLogotyp2::DamagedMessage}));
    EXPECT_TRUE(company->Logo().isEmpty());
    EXPECT_TRUE(frame.LogoBytes().isEmpty());

    // The logo window takes a picture; on "Zapisz" the editor shows it and is changed.
    Messages.ChosenFile = Write(QStringLiteral("logo.png"), logo);
    // Set up before the click on the logo below, because that click opens a modal window and does
    // not return until it closes.
    TOnModal<TfrmBaseEditor> answer([](TfrmBaseEditor &aWindow) {
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Logotyp"));
        // The usual bottom panel is hidden in this window; the frame's own button does the saving.
        EXPECT_FALSE(aWindow.findChild<QWidget *>(QStringLiteral("pBottom"))->isVisible());
        aWindow.findChild<QPushButton *>(QStringLiteral("btChoiceFile"))->click();
        aWindow.findChild<QPushButton *>(QStringLiteral("btnPhotoSave"))->click();
    });
    Control<QToolButton>(frame, "iLogo")->click();
    ASSERT_TRUE(answer.Ran);
    // The editor holds the very bytes of the chosen file, as no conversion for the one-bit printer
    // was asked for.
    EXPECT_EQ(frame.LogoBytes(), logo);
    EXPECT_FALSE(Control<QToolButton>(frame, "iLogo")->icon().isNull());
    EXPECT_TRUE(frame.Modified());

    // Saved with the company and read back.
    frame.GetValuesFromInterface(company.get());
    ASSERT_TRUE(company->WriteToDatabase());
    // A second object reads the logo back, so the comparison rests on what the database holds and
    // not on what the first object still has in memory.
    std::unique_ptr<TCompany> back = Create<TCompany>(DataModule.get());
    ASSERT_TRUE(back->ReadFromDatabase(id));
    EXPECT_EQ(back->Logo(), logo);

    // "Usunąć grafikę ??": No keeps it, Yes drops it with the next write-back.
    TframeEditorCompany again;
    again.SetdmMain(DataModule.get());
    again.PrepareInterface(back.get(), false, {});
    Messages.Answer = false;
    Control<QToolButton>(again, "bitbtnDel")->click();
    EXPECT_EQ(again.LogoBytes(), logo);
    Messages.Answer = true;
    Control<QToolButton>(again, "bitbtnDel")->click();
    EXPECT_EQ(Messages.Questions.last(), QStringLiteral("Usunąć grafikę ??"));
    // Deleting empties the editor's own copy. The company loses its logo only when the values are
    // written back to it.
    again.GetValuesFromInterface(back.get());
    EXPECT_TRUE(back->Logo().isEmpty());
}

} // namespace
