// The card information sheet of a demo resident with cards and reductions as the clerk sees it in
// the print preview step: the letter's first page drawn (not blank), the step within the small
// screen; saved as a PNG for a look.
#include "core/app/ProgramSeams.h"
#include "core/print/BasePrintManager.h"
#include "platform/report/FrxUnits.h"
#include "platform/seam/Seam.h"
#include "reports/model/CitizensCardInfoPrintHelper.h"
#include "reports/model/ReportDefClasses.h"
#include "reports/model/ReportHelpers.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/Screenshot.h"
#include "tests/support/SmallScreen.h"
#include "ui/print/FrxPreview.h"
#include "ui/print/PrintPreviewFrame.h"
#include "ui/print/PrintPreviewWizardStep1.h"
#include "ui/wizard/BaseWizard.h"
#include "ui/wizard/FramesHelpers.h"

#include <QBuffer>
#include <QComboBox>

#include <gtest/gtest.h>

namespace {

// Loads report layout 72, fills it for one demo resident and measures the result in the print
// preview wizard. Both tests run the same path: seed the demo, load the layout into a report
// manager, let the helper fill it, prepare the pages, then hand the manager's address to the
// wizard. The wizard is modal, so the checks sit in a TOnModal callback set up before ShowWizard,
// and that callback must close the window for the test to go on. Pixel checks run only where the
// window is really shown.
class ResidentLetterScreenshot : public TServerGlobalsFixture
{
protected:
    ResidentLetterScreenshot()
    {
        RegisterReportDefClasses();
        InstallServerSeams(FSeams, [] {});
    }
    // A member rather than a local of the constructor, so the guards last for the whole test.
    TSeamGuards FSeams;
};

// The share of dark samples in the middle of aImage's area aArea.
int DarkSamples(const QImage &aImage, const QRect &aArea)
{
    // The result is a count, not a fraction. Every second pixel is read in both directions, so a W
    // by H area gives about W*H/4 samples: 800x600 gives 120000.
    int dark = 0;
    // QRect::bottom() is top + height - 1 and is itself left out: for height 100 from 0, y runs 0
    // to 98, 50 rows. An empty area gives 0.
    for (int y = aArea.top(); y < aArea.bottom(); y += 2)
        for (int x = aArea.left(); x < aArea.right(); x += 2)
            dark += qGray(aImage.pixel(x, y)) < 96 ? 1 : 0;
    return dark;
}

// The card information sheet of a demo resident with cards and reductions, prepared for printing.
void PrepareCardInfoSheet(TServerHarness &aHarness, TReportPrintManager &aManager, const QStringList &aErrors)
{
    // The ordering makes the pick repeatable: the lowest Driver_ID that has both a card and a
    // reduction.
    const qint64 person = server::toInt64(aHarness.Server().database().scalar(
        QStringLiteral("SELECT x.Driver_ID FROM em_card_x_passanger x WHERE x.EmCard_ID > 0 AND EXISTS"
                       " (SELECT 1 FROM driver_fare_price_reductions r WHERE r.Driver_ID = x.Driver_ID)"
                       " ORDER BY x.Driver_ID LIMIT 1")));
    // An ASSERT leaves only this function, so the caller has to check HasFatalFailure() before
    // using the manager.
    ASSERT_GT(person, 0);
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    ASSERT_TRUE(definition->ReadFromDatabase(72));
    const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(72, nullptr);
    ASSERT_NE(layout, nullptr);
    aManager.LoadPrintLayout(layout->data());
    std::unique_ptr<TReportPrintHelper> helper = CreateReportPrintHelper(aManager, 72);
    // The helper gets a bare pointer; definition is declared before it and so is destroyed after
    // it.
    helper->SetDataBaseItem(definition.get());
    // The cast to a reference throws std::bad_cast if the factory returns another kind of helper
    // for 72.
    dynamic_cast<TCitizensCardInfoPrintHelper &>(*helper).Params()->SetPerson_ID(static_cast<int>(person));
    helper->FillPrintLayout();
    // aErrors refers to the caller's list, so messages added while the layout was being filled are
    // seen here.
    ASSERT_TRUE(aErrors.isEmpty()) << aErrors.join(QLatin1Char('\n')).toStdString();
    aManager.PrepareReport();
    ASSERT_NE(aManager.PreparedPages(), nullptr);
}

void ShowPreviewWizard(TReportPrintManager &aManager)
{
    TOutputWizardParams output;
    // The manager travels as a plain TObject pointer, so the caller's object must outlive the
    // wizard.
    ShowWizard(nullptr,
               {.Steps = {WizardStepClass<TframePrintPreviewWizardStep1>()},
                .EditorMode = wezEdit,
                .Params = {Variant(static_cast<TObject *>(&aManager)), true},
                .SaveWizardAction = swaNotSave,
                .ShowModalOldStyle = true},
               output);
}

// Opened as it comes, untouched by the clerk: the window takes most of the screen, lies within it,
// and the preview shows the letter's page whole, drawn without waiting for a resize.
TEST_F(ResidentLetterScreenshot, ThePreviewWindowOpensLargeWithThePageDrawn)
{
    SeedDemo({server::ResidentsTag, server::ParametersTag});
    TReportPrintManager manager;
    PrepareCardInfoSheet(Harness, manager, Messages.Errors);
    if (HasFatalFailure())
        return;

    TOnModal<TfrmBaseWizard> look([&](TfrmBaseWizard &aWizard) {
        if (ShownOnDisplay(aWizard)) {
            // Until the window manager adds its frame, both geometries are equal. The result is
            // ignored: a window that stays without a frame is measured after two seconds.
            WaitUntil([&]() { return aWizard.frameGeometry() != aWizard.geometry(); }, std::chrono::seconds(2));
            QApplication::processEvents();
            const QRect available = aWizard.screen()->availableGeometry();
            // Integer arithmetic: a 1920 pixel wide screen asks for at least 1280.
            EXPECT_GE(aWizard.frameGeometry().width(), available.width() * 2 / 3)
                << "opened " << aWizard.width() << "x" << aWizard.height();
            EXPECT_GE(aWizard.frameGeometry().height(), available.height() * 2 / 3)
                << "opened " << aWizard.width() << "x" << aWizard.height();
            auto *preview = aWizard.findChild<TframePrintPreview *>();
            // EXPECT, not ASSERT: an ASSERT would return from the callback before close() and
            // leave the modal window open.
            EXPECT_NE(preview, nullptr);
            if (preview) {
                EXPECT_EQ(preview->Preview()->ZoomMode(), TfrxPreview::TZoomMode::WholePage);
                // The whole first page lies within the view, large enough to read its heading.
                const QSize view = preview->Preview()->viewport()->size();
                // Zoom times 297 mm in pixels is the drawn page height; in a view 700 pixels high
                // it must reach 560.
                EXPECT_GE(preview->Preview()->Zoom() * 297 * FrxPixelsPerMm, view.height() * 0.8)
                    << "page drawn at " << preview->Preview()->Zoom() << " in " << view.width() << "x" << view.height();
                const QImage page = preview->Preview()->viewport()->grab().toImage();
                EXPECT_GT(DarkSamples(page, page.rect()), 200) << "the letter's page is blank";
                // With about a quarter of the pixels sampled, an eighth of the area means fewer
                // than half the samples may be dark: under 60000 for 800x600.
                EXPECT_LT(DarkSamples(page, page.rect()), page.width() * page.height() / 8)
                    << "the preview is dark, not a white page";
            }
            ExpectWithinSmallScreen(aWizard, "card-info-preview-opened");
        }
        // Outside the display check, so the modal window also ends when nothing could be measured.
        aWizard.close();
    });
    ShowPreviewWizard(manager);
    // Without this, a callback that never ran would skip its checks and the test would still pass.
    EXPECT_TRUE(look.Ran);
}

TEST_F(ResidentLetterScreenshot, TheCardInformationSheetInThePreviewStep)
{
    SeedDemo({server::ResidentsTag, server::ParametersTag});
    const qint64 person = server::toInt64(Harness.Server().database().scalar(
        QStringLiteral("SELECT x.Driver_ID FROM em_card_x_passanger x WHERE x.EmCard_ID > 0 AND EXISTS"
                       " (SELECT 1 FROM driver_fare_price_reductions r WHERE r.Driver_ID = x.Driver_ID)"
                       " ORDER BY x.Driver_ID LIMIT 1")));
    ASSERT_GT(person, 0);
    std::unique_ptr<TReportDef> definition = Create<TReportDef>();
    ASSERT_TRUE(definition->ReadFromDatabase(72));
    const std::unique_ptr<QBuffer> layout = TDBReportDefActions::GetReportDefPrintLayout(72, nullptr);
    ASSERT_NE(layout, nullptr);
    TReportPrintManager manager;
    manager.LoadPrintLayout(layout->data());
    std::unique_ptr<TReportPrintHelper> helper = CreateReportPrintHelper(manager, 72);
    helper->SetDataBaseItem(definition.get());
    dynamic_cast<TCitizensCardInfoPrintHelper &>(*helper).Params()->SetPerson_ID(static_cast<int>(person));
    helper->FillPrintLayout();
    ASSERT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(QLatin1Char('\n')).toStdString();
    manager.PrepareReport();
    ASSERT_NE(manager.PreparedPages(), nullptr);

    TOnModal<TfrmBaseWizard> look([&](TfrmBaseWizard &aWizard) {
        if (ShownOnDisplay(aWizard)) {
            // The clerk drags the window to a size of their own: the letter follows at 100%.
            aWizard.setGeometry(40, 40, 960, 620);
            // Lets the resize take effect before the zoom is chosen and the page drawn.
            QApplication::processEvents();
            auto *preview = aWizard.findChild<TframePrintPreview *>();
            EXPECT_NE(preview, nullptr);
            if (preview) {
                preview->ZoomCB->setCurrentText(QStringLiteral("100%"));
                // Called directly after the text is set, so the test does not depend on the combo
                // box's own signals.
                preview->ZoomCBClick();
                QApplication::processEvents();
                const QImage page = preview->Preview()->grab().toImage();
                EXPECT_GT(DarkSamples(page, page.rect()), 200) << "the letter's page is blank";
            }
            ExpectWithinSmallScreen(aWizard, "card-info-preview-window");
            EXPECT_TRUE(SaveScreenshot(aWizard.grab().toImage(), ScreenshotPath("card-info-preview.png")));
        }
        aWizard.close();
    });
    TOutputWizardParams output;
    ShowWizard(nullptr,
               {.Steps = {WizardStepClass<TframePrintPreviewWizardStep1>()},
                .EditorMode = wezEdit,
                .Params = {Variant(static_cast<TObject *>(&manager)), true},
                .SaveWizardAction = swaNotSave,
                .ShowModalOldStyle = true},
               output);
    EXPECT_TRUE(look.Ran);
}

} // namespace
