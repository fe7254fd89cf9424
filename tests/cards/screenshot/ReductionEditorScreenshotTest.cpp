// The reduction editor as a clerk sees it on an X display: the demo's commercial reduction with
// its versions across months and years, the latest selected with the three-band rounding, saved
// as a PNG for a look.
#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "cards/widgets/TFarePriceReductionEditorFrame.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QComboBox>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Opens the reduction editor on a stored reduction of the demo and saves a picture of it. The
// reduction is found by its name, read through the data module and handed to a frame set in a
// hand-built editor window. The record must be read before the window is initialized and titled,
// as both draw on it. Before the grab the test checks that the list of versions is full and that
// its last entry is selected.
class ReductionEditorScreenshot : public TServerGlobalsFixture
{
};

TEST_F(ReductionEditorScreenshot, TheDemoCommercialReductionWithItsVersions)
{
    TSeamGuards seams;
    InstallServerSeams(seams, [] {});
    SeedDemo({server::ReductionsTag});
    const qint64 id = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT id FROM fare_price_reductions WHERE name = 'Bilet seniora'")));
    ASSERT_GT(id, 0);

    auto reduction = Create<TFarePriceReduction>();
    reduction->SetdmMain(DataModule.get());
    ASSERT_TRUE(reduction->ReadFromDatabase(static_cast<int>(id)));
    TfrmBaseEditor window;
    auto *frame = new TframeFarePriceReduction;
    frame->SetdmMain(DataModule.get());
    window.SetFrame(frame);
    window.SetCaption(QStringLiteral("Edycja..."));
    window.Initialize(reduction.get(), false, {true});
    // The title depends on the group of the reduction, which is known only once the record has
    // been read.
    window.SetTitle(ReductionEditorTitle(reduction->ReductionGroup()->Id()));
    // The window takes the frame's own width and 110 pixels more than its height.
    window.resize(frame->width(), frame->height() + 110);
    window.show();
    ASSERT_TRUE(WaitUntil([&]() { return window.isVisible() && window.windowHandle()->isExposed(); }));
    auto *versions = frame->findChild<QComboBox *>(QStringLiteral("cboxValid"));
    // With three versions the indexes run from 0 to 2, so index 2 is the last one, and the editor
    // has to select it by itself.
    ASSERT_EQ(versions->count(), 3);
    EXPECT_EQ(versions->currentIndex(), 2);
    QApplication::processEvents();

    const QImage shot = window.grab().toImage();
    const QString output = ScreenshotPath("reduction-editor.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
}

} // namespace
