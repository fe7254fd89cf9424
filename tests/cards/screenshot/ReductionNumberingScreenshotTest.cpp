// The reductions' numbering as a clerk sees it on an X display: the desk's "Kolejność ulg" page
// over the demo's reductions, their editor docked in it, saved as a PNG for a look.
#include "cards/widgets/FarePriceReductionNumberingFrame.h"
#include "cards/widgets/TFarePriceReductionNumberingEditorFrame.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionNumbering.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QTreeWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class ReductionNumberingScreenshot : public TServerGlobalsFixture
{
};

TEST_F(ReductionNumberingScreenshot, TheDemoReductionsInTheirOrder)
{
    TSeamGuards seams;
    InstallServerSeams(seams, [] {});
    SeedDemo({server::ReductionNumberingTag});

    TframeFarePriceReductionNumbering page(nullptr, DataModule.get());
    page.resize(900, 560);
    page.SetCardView();
    TframeFarePriceReductionNumberingEditor *editor = page.Editor();
    ASSERT_NE(editor, nullptr);
    EXPECT_GT(editor->NumberingList()->topLevelItemCount(), 0);
    page.show();
    ASSERT_TRUE(WaitUntil([&]() { return page.isVisible() && page.windowHandle()->isExposed(); }));
    QApplication::processEvents();

    const QImage shot = page.grab().toImage();
    const QString output = ScreenshotPath("reduction-numbering.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
    page.FreeFrames();
}

} // namespace
