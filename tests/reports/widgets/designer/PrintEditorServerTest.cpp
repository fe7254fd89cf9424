// The designer on a print-out type of the project's server: the three files read, a moved field
// and a re-aligned bar code saved as a new layout of the type with nothing else of it changed, the
// background uploaded only when its bytes differ, and types that cannot be designed.
#include "core/app/Globals.h"
#include "core/app/ProgramSeams.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/attachments/HTTPFileTransfer.h"
#include "core/print/BasePrintManager.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxXml.h"
#include "platform/seam/Seam.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/widgets/designer/PrintEditorFrame.h"
#include "server/demo/DemoPrintOutTypes.h"
#include "server/methods/Privileges.h"
#include "server/methods/PrintOutTypes.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/RecordingUserMessages.h"

#include <QDir>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The first page of a layout as it prints, at twice the engine's resolution.
QImage PrintedPage(const TfrxReport &aLayout)
{
    TfrxPreparer preparer(aLayout);
    const std::unique_ptr<TfrxPreparedReport> prepared = preparer.Prepare();
    QImage image(700, 450, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    TfrxRenderer(*prepared).RenderPage(0, painter, true);
    return image;
}

// The object's place on the printed page (twice the engine's pixels), a few pixels wider.
QRect PrintedRect(const TfrxComponent &aObject)
{
    return QRectF(aObject.Left() * 2, aObject.Top() * 2, aObject.Width() * 2, aObject.Height() * 2)
        .toAlignedRect()
        .adjusted(-4, -4, 4, 4);
}

const QString DesignerTypeGuid = QStringLiteral("{11111111-0000-4000-8000-000000000101}");

class PrintEditorServer : public TServerGlobalsFixture
{
protected:
    PrintEditorServer()
    {
        RegisterFileAttachmentClasses();
        RegisterApplicationPrintOutTypeClasses();
        InstallServerSeams(FSeams, [] {});
        QDir(AttachmentCacheDir()).removeRecursively();
        CreateHttpFileManager(Harness.BaseUrl(), TServerHarness::UserLogin, TServerHarness::UserPassword);
        Layout = server::demoCardFaceLayout(QStringLiteral("Karta miejska"));
        Background = server::demoCardBackground();
        server::putPrintOutType(
            Harness.Server(), 101, QStringLiteral("Karta 1"), QString(), 1,
            {DesignerTypeGuid, QStringLiteral("karta.fr3"), Layout},
            {QStringLiteral("{11111111-0000-4000-8000-000000001101}"), QStringLiteral("wzor.fr3"), Layout},
            {QStringLiteral("{11111111-0000-4000-8000-000000002101}"), QStringLiteral("tlo.bmp"), Background},
            Harness.UserId());
        server::putPrintOutType(
            Harness.Server(), 102, QStringLiteral("Karta 2"), QString(), 1,
            {QStringLiteral("{11111111-0000-4000-8000-000000000102}"), QStringLiteral("karta.fr3"), "no template"},
            {QStringLiteral("{11111111-0000-4000-8000-000000001102}"), QStringLiteral("wzor.fr3"), Layout}, {},
            Harness.UserId());
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::ParametersTag});
        Window.resize(1000, 700);
        Frame = new TframePrintEditor(&Window, PrintEditorFrame::TFrameEditorMode::femFull);
        Frame->resize(1000, 700);
        Window.show();
    }
    ~PrintEditorServer() override { FreeHttpFileManager(); }

    // The type as the server keeps it now: its layout and its picture.
    std::pair<QByteArray, QByteArray> Stored(int aId)
    {
        std::unique_ptr<TApplicationPrintOutTypeAttachment> type = Create<TApplicationPrintOutTypeAttachment>();
        EXPECT_TRUE(type->ReadFromDatabase(aId));
        return {*PrintOutLayoutStream(), *PrintOutPictureStream()};
    }

    TRecordingUserMessages Messages;
    QByteArray Layout;
    QByteArray Background;
    QWidget Window;
    TframePrintEditor *Frame = nullptr;

private:
    TSeamGuards FSeams;
};

TEST_F(PrintEditorServer, AMovedFieldAndARealignedBarCodeAreAllThatChanges)
{
    Frame->Load(101, 1, 0);
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'|').toStdString();
    ASSERT_TRUE(Frame->FindReportObject(QStringLiteral("mmoName")));
    EXPECT_EQ(Frame->PrintPicture().width(), 428);

    // One memo dragged 15 pixels right and 4 down, the bar code turned upright.
    TExtPanel *name = Frame->FindReportObject(QStringLiteral("mmoPESELText"));
    QWidget *page = Frame->DesignPanel();
    const QPoint from = name->SurfaceRect().topLeft() + QPoint(5, 5);
    const QPoint global = page->mapToGlobal(from);
    QMouseEvent press(QEvent::MouseButtonPress, from, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(page, &press);
    QMouseEvent move(QEvent::MouseMove, from + QPoint(15, 4), global + QPoint(15, 4), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(page, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, from + QPoint(15, 4), global + QPoint(15, 4), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(page, &release);
    QTest::mouseClick(page, Qt::LeftButton, Qt::NoModifier,
                      Frame->FindReportObject(QStringLiteral("mmoBarCode"))->SurfaceRect().topLeft() + QPoint(3, 3));
    Frame->SetVerticalAlignment(0);

    Harness.ClearJournal();
    ASSERT_TRUE(Frame->Save());
    // The layout uploaded as a new file; the background, unchanged, not.
    EXPECT_EQ(Requests(QStringLiteral("UploadFile")).size(), 1);
    QDir(AttachmentCacheDir()).removeRecursively();
    const auto [layout, picture] = Stored(101);
    EXPECT_EQ(picture, Background);
    ASSERT_NE(layout, Layout);

    // Element by element, attribute by attribute: only those two objects differ.
    std::unique_ptr<TfrxReport> before = ReadFrxReport(Layout);
    std::unique_ptr<TfrxReport> after = ReadFrxReport(layout);
    QStringList differences;
    std::vector<TfrxComponent *> objects;
    before->ForEach([&objects](TfrxComponent &c) {
        objects.push_back(&c);
        return true;
    });
    for (TfrxComponent *object : objects) {
        TfrxComponent *again = after->FindObject(object->Name());
        ASSERT_TRUE(again || object->Name().isEmpty()) << object->Name().toStdString();
        if (!again)
            continue;
        for (const TfrxAttribute &attribute : again->Attributes())
            if (!object->RawProp(attribute.Name) || *object->RawProp(attribute.Name) != attribute.Value)
                differences << object->Name() + u'.' + attribute.Name;
    }
    EXPECT_EQ(differences, (QStringList{QStringLiteral("mmoPESELText.Left"), QStringLiteral("mmoPESELText.Top"),
                                        QStringLiteral("mmoBarCode.Rotation")}));
    EXPECT_NEAR(after->FindObject(u"mmoPESELText")->Left(), before->FindObject(u"mmoPESELText")->Left() + 15, 1e-9);
    EXPECT_NEAR(after->FindObject(u"mmoPESELText")->Top(), before->FindObject(u"mmoPESELText")->Top() + 4, 1e-9);

    // Printed, the two layouts differ only where the two objects were and are.
    const QImage printedBefore = PrintedPage(*before);
    const QImage printedAfter = PrintedPage(*after);
    const QRect allowed[] = {PrintedRect(*before->FindObject(u"mmoPESELText")),
                             PrintedRect(*after->FindObject(u"mmoPESELText")),
                             PrintedRect(*before->FindObject(u"mmoBarCode"))};
    int changed = 0;
    int outside = 0;
    for (int y = 0; y < printedBefore.height(); ++y)
        for (int x = 0; x < printedBefore.width(); ++x) {
            if (printedBefore.pixel(x, y) == printedAfter.pixel(x, y))
                continue;
            ++changed;
            if (std::none_of(std::begin(allowed), std::end(allowed),
                             [x, y](const QRect &aRect) { return aRect.contains(x, y); }))
                ++outside;
        }
    EXPECT_GT(changed, 0);
    EXPECT_EQ(outside, 0);

    // The saved layout loads again in the print manager and prepares.
    TBasePrintManager manager;
    manager.LoadPrintLayout(layout);
    manager.PrepareReport();
    ASSERT_NE(manager.PreparedPages(), nullptr);
    EXPECT_EQ(manager.PreparedPages()->FindObjects(u"mmoPESELText").size(), 1u);

    // A new picture of the same size is stored too: its bytes differ.
    QTemporaryDir folder;
    QByteArray other = Background;
    other[100] = static_cast<char>(other[100] ^ 0x55);
    QFile file(folder.filePath(QStringLiteral("nowe.bmp")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(other);
    file.close();
    ASSERT_TRUE(Frame->ChangePrintPicture(file.fileName()));
    Harness.ClearJournal();
    ASSERT_TRUE(Frame->Save());
    EXPECT_EQ(Requests(QStringLiteral("UploadFile")).size(), 2);
    QDir(AttachmentCacheDir()).removeRecursively();
    EXPECT_EQ(Stored(101).second, other);
}

TEST_F(PrintEditorServer, TypesThatCannotBeDesigned)
{
    // A type the server does not have.
    Frame->Load(999, 1, 0);
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd odczytu parametrów. Skontaktuj się z producentem")});
    EXPECT_EQ(Frame->PageNo(), 0);

    // A layout that is no template: said so, and nothing is written over it.
    Messages.Errors.clear();
    Frame->Load(102, 1, 0);
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Szablon jest niepoprawny.")));
    Harness.ClearJournal();
    EXPECT_FALSE(Frame->Save());
    EXPECT_TRUE(Requests(QStringLiteral("UploadFile")).isEmpty());
    EXPECT_TRUE(Requests(QStringLiteral("SetApplicationPrintOutTypeAttachment")).isEmpty());
    EXPECT_EQ(Stored(102).first, QByteArray("no template"));

    // Without the privilege to write, the save fails and says so.
    Harness.Server().database().query(
        QStringLiteral(
            "DELETE FROM privileges WHERE user_id = ?1 AND json_extract(json, '$.fIntegerProperties[2]') = ?2"),
        {Harness.UserId(), qint64(server::ParametersTag)});
    Messages.Errors.clear();
    Frame->Load(101, 1, 0);
    ASSERT_TRUE(Messages.Errors.isEmpty());
    QTest::mouseClick(Frame->DesignPanel(), Qt::LeftButton, Qt::NoModifier,
                      Frame->FindReportObject(QStringLiteral("mmoName"))->SurfaceRect().topLeft() + QPoint(3, 3));
    QTest::keyClick(Frame->ScrollBox(), Qt::Key_Right, Qt::ControlModifier);
    EXPECT_FALSE(Frame->Save());
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Błąd zapisu parametrów!")});
    QDir(AttachmentCacheDir()).removeRecursively();
    EXPECT_EQ(Stored(101).first, Layout);
}

} // namespace
