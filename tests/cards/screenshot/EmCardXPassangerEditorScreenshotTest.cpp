// The card assignment editor as a clerk sees it on an X display: a new assignment of a demo
// resident with a card laid on the virtual reader of a real pcscd, saved as a PNG for a look.
#include "cards/model/EMCardProgram.h"
#include "cards/model/EmCard.h"
#include "cards/model/EmCardXPassanger.h"
#include "cards/widgets/TEmCardXPassangerEditorFrame.h"
#include "core/app/ProgramSeams.h"
#include "core/rest/ServerContext.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/cards/readers/VirtualCardReader.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScopeGuard>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Fills the card assignment editor for a new record and saves a picture of it. Unlike a window
// opened by the record, this one is put together by hand: a frame over the real card library is
// set into a plain editor window, which is then initialized with the record. The card is laid on
// the virtual reader after the window is up, and the test waits until the number has travelled
// from the reader into the frame's edit. Without a working reader service the test is skipped
// before anything is seeded.
class AssignmentEditorScreenshot : public TServerGlobalsFixture
{
};

TEST_F(AssignmentEditorScreenshot, ANewAssignmentWithACardReadFromTheVirtualReader)
{
    TVirtualReaderService service;
    QString whyNot;
    if (!service.Start(&whyNot))
        GTEST_SKIP() << "no pcscd with a virtual reader here: " << whyNot.toStdString();
    ASSERT_TRUE(LoadWinSCard());
    TSeamGuards seams;
    InstallServerSeams(seams, [] {});
    RegisterCardClasses();
    RegisterPersonClasses();
    SeedDemo({server::ResidentsTag, server::CardsTag});
    SetCompanyCode(server::DemoAccount::CompanyCode);
    EnsureEMCardProgramList(DataModule.get());
    // The program list is shared beyond this test, so the guard frees it on each way out, a failed
    // assertion included. Declared after the seams, it runs before they are taken down.
    const auto freePrograms = qScopeGuard([] { FreeEMCardProgramList(); });

    std::unique_ptr<TEmCardXPassanger> record = Create<TEmCardXPassanger>();
    // Takes the person with the lowest id among those of type 60 as the holder, so the test does
    // not depend on a particular demo id.
    record->SetDriver_ID(server::toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM persons WHERE person_type_id = 60"))));
    TfrmBaseEditor window;
    auto *frame = new TFrameEmCardXPassanger(nullptr, WinSCard());
    frame->SetdmMain(DataModule.get());
    window.SetFrame(frame);
    window.SetCaption(QStringLiteral("Dodanie..."));
    window.SetTitle(QStringLiteral("Karta"));
    window.Initialize(record.get(), false, {false, true});
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return window.isVisible() && window.windowHandle()->isExposed(); }));

    // A MIFARE Classic 4k card: its UID read through pcscd by the editor's reader poll.
    TVirtualCard card;
    ASSERT_TRUE(card.Place(service.CardPort(), QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069"),
                           QByteArray::fromHex("04A1B2C39000")));
    auto *number = frame->findChild<QLineEdit *>(QStringLiteral("edEmCard_ID_number"));
    // The number is the reply's first four bytes taken lowest first: 04 A1 B2 C3 gives 0xC3B2A104,
    // or 3283263748.
    ASSERT_TRUE(WaitUntil([&] { return number->text() == QStringLiteral("3283263748"); }))
        << number->text().toStdString();
    auto *programs = frame->findChild<QComboBox *>(QStringLiteral("cbEMCardProgram"));
    // findText answers -1 for a name that is not listed, and index -1 would leave the box with
    // nothing selected in the picture.
    programs->setCurrentIndex(programs->findText(QStringLiteral("Karta Mieszkańca")));
    auto *places = frame->findChild<QComboBox *>(QStringLiteral("cbCompanyAddress"));
    if (places->count() > 1)
        places->setCurrentIndex(1);
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    const QString output = ScreenshotPath("card-assignment-editor.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
    card.Remove();
}

} // namespace
