// The rounding bounds' editor ("Metoda zaokrąglenia") as a clerk opens it from a reduction, on the
// smallest desk screen (1366 x 768) under a window manager: it lies within the screen's free area,
// its right edge and buttons included; saved as a PNG for a look.
#include "cards/model/FarePriceReduction.h"
#include "cards/widgets/DBClassesFarePriceReductionHelper.h"
#include "core/app/ProgramSeams.h"
#include "platform/seam/Seam.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "server/methods/ReductionEditor.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/SmallScreen.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <gtest/gtest.h>

namespace {

class RoundingEditorSmallScreen : public TServerGlobalsFixture
{
protected:
    RoundingEditorSmallScreen()
    {
        InstallServerSeams(FSeams, [] {});
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ReductionsTag});
        server::putReductionRoundMethod(Harness.Server(), 6, QStringLiteral("Progowa"),
                                        QStringLiteral("Zaokrąglenie ceny do 5 groszy poniżej pierwszego progu, do"
                                                       " 10 groszy poniżej drugiego, powyżej do pełnego złotego"),
                                        server::RoundBounds{500, 1000});
        TScreenRegistry screens = Screens();
        RegisterFarePriceReductionEditors(screens);
    }
    TSeamGuards FSeams;
};

TEST_F(RoundingEditorSmallScreen, TheBoundsEditorFitsTheScreen)
{
    auto param = Create<TReductionRoundMethodParam>();
    param->SetdmMain(DataModule.get());
    ASSERT_TRUE(param->ReadFromDatabase(6));
    TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
        if (ShownOnDisplay(aWindow))
            ExpectWithinSmallScreen(aWindow, "small-screen-rounding-editor");
        aWindow.SetModalResult(mrCancel);
    });
    param->UserEdit({Variant(true)}, -1, -1);
    EXPECT_TRUE(look.Ran);
}

} // namespace
