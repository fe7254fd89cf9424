// The territorial division's windows as their classes open them on a 1366 x 768 desk under a
// window manager: a country, province, district, borough and place of the demo edited, and the
// district's province chooser opened on its province, each photographed into the build's
// screenshot folder for a look.
#include "server/methods/Privileges.h"
#include "server/store/Database.h"
#include "territory/model/TerritorialDivision.h"
#include "territory/widgets/DBClassesTerritorialDivisionHelper.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/OnModal.h"
#include "tests/support/SmallScreen.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

class DivisionEditorsScreenshot : public TServerGlobalsFixture
{
protected:
    // Shown within the desk and photographed as division-<level>.png.
    static void Photograph(QWidget &aWindow, const char *aLevel)
    {
        ASSERT_TRUE(ShownOnDisplay(aWindow)) << aLevel;
        ExpectWithinSmallScreen(aWindow, qPrintable(QStringLiteral("division-%1").arg(QLatin1String(aLevel))));
    }
};

TEST_F(DivisionEditorsScreenshot, EachLevelsEditWindow)
{
    RegisterTerritorialDivisionClasses();
    SeedDemo({server::SettingsTag});
    TScreenRegistry registry = Screens();
    RegisterTerritorialDivisionScreens(registry);
    auto place = Create<TPlace>(DataModule.get());
    ASSERT_TRUE(place->ReadFromDatabase(static_cast<int>(server::toInt64(
        Harness.Server().database().scalar(QStringLiteral("SELECT MIN(id) FROM tt_places WHERE borough_id > 0"))))));
    struct TLevel
    {
        TDatabaseItem *Item;
        const char *Name;
    };
    for (const TLevel &level :
         {TLevel{place->Country(), "country"}, TLevel{place->Province(), "province"},
          TLevel{place->District(), "district"}, TLevel{place->Borough(), "borough"}, TLevel{place.get(), "place"}}) {
        bool chooser = false;
        TOnModal<TfrmBaseEditor> window([&](TfrmBaseEditor &aWindow) {
            Photograph(aWindow, level.Name);
            if (level.Item == place->District()) {
                TOnModal<TfrmChoiceGrid> list([&](TfrmChoiceGrid &aList) {
                    Photograph(aList, "district-chooser");
                    chooser = true;
                    aList.reject();
                });
                aWindow.findChild<QToolButton *>(QStringLiteral("bitbtnChoiceProvince"))->click();
            }
            aWindow.findChild<QPushButton *>(QStringLiteral("bitbtnCancel"))->click();
        });
        EXPECT_FALSE(level.Item->UserEdit({}, -1, -1));
        EXPECT_TRUE(window.Ran) << level.Name;
        if (level.Item == place->District()) {
            EXPECT_TRUE(chooser);
        }
    }
}

} // namespace
