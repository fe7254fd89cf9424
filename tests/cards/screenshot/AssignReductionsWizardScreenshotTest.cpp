// The reduction assignment wizard as a clerk sees it on an X display: two of the demo's reductions
// for the women of 18 to 65 of a resident group, at the summary step, saved as a PNG for a look.
#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/widgets/AssignReductionsWizard.h"
#include "cards/widgets/Creator_CreatorFrame.h"
#include "cards/widgets/FarePriceReductionAssignCreator0.h"
#include "core/app/ProgramSeams.h"
#include "core/rest/ServerContext.h"
#include "platform/seam/Seam.h"
#include "residents/model/PersonReduction.h"
#include "residents/widgets/reductions/PersonReductionFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/FareReductions.h"
#include "server/methods/Privileges.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

// Walks the assignment wizard over the demo data as far as its summary page and saves a picture of
// the window. The fixture brings the server and the data module; the test then lays the seams,
// seeds the demo and sets its company code before the wizard is built, since the wizard's rows and
// groups come from that data. From there it works the wizard through its buttons and named
// controls, page 0 for the reductions and page 1 for the residents, and stops at page 2, so the
// step that follows the summary is not entered.
class AssignReductionsScreenshot : public TServerGlobalsFixture
{
};

TEST_F(AssignReductionsScreenshot, TheSummaryOfTwoReductionsForTheWomenOfAGroup)
{
    TSeamGuards seams;
    InstallServerSeams(seams, [] {});
    SeedDemo({server::ResidentsTag, server::ReductionsTag});
    SetCompanyCode(server::DemoAccount::CompanyCode);

    std::unique_ptr<TFarePriceReductionNumbering> numbering = Create<TFarePriceReductionNumbering>();
    numbering->SetdmMain(DataModule.get());
    // The wizard is built on a reference to the numbering, so the numbering is declared first and,
    // as locals go in reverse order, outlives the window.
    const std::unique_ptr<TfrmBaseEditor> window = NewAssignReductionsWizard(*numbering, -1, -1);
    window->resize(1180, 620);
    window->show();
    ASSERT_TRUE(WaitUntil([&]() { return window->isVisible() && window->windowHandle()->isExposed(); }));
    auto *creator = window->findChild<TframeCreator *>();
    const auto *reductions = dynamic_cast<TframeFarePriceReductionAssignCreator0 *>(creator->Page(0));
    const QList<TframePersonReduction *> &rows = reductions->ReductionFrameList();
    ASSERT_GE(rows.size(), 3);
    // The rows are counted from the end: with exactly three of them these two clicks tick rows 2
    // and 0, and with fewer the second index would be negative.
    rows.at(rows.size() - 1)->findChild<QCheckBox *>(QStringLiteral("cbUse"))->click();
    rows.at(rows.size() - 3)->findChild<QCheckBox *>(QStringLiteral("cbUse"))->click();
    creator->Button(cbNext)->click();
    creator->findChild<QRadioButton *>(QStringLiteral("rbGenderWomen"))->click();
    creator->findChild<QCheckBox *>(QStringLiteral("cbYear"))->click();
    creator->findChild<QSpinBox *>(QStringLiteral("seYearFrom"))->setValue(18);
    creator->findChild<QSpinBox *>(QStringLiteral("seYearTo"))->setValue(65);
    auto *groups = creator->findChild<QComboBox *>(QStringLiteral("cbGroup"));
    ASSERT_GT(groups->count(), 1);
    // Index 1 is the second entry, which the check above has shown to exist.
    groups->setCurrentIndex(1);
    creator->Button(cbNext)->click();
    ASSERT_EQ(creator->ActivePageIndex(), 2);
    QApplication::processEvents();

    const QImage shot = window->grab().toImage();
    const QString output = ScreenshotPath("reduction-assignment-wizard.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
}

} // namespace
