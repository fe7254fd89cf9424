// The applicant dialog as a clerk sees it on an X display: a demo resident about to become an
// applicant, two residents attached, his own row bold and marked to be detached (struck out in
// red), the residents' search below; saved as a PNG for a look.
#include "residents/model/Person.h"
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"
#include "server/demo/DemoSeed.h"
#include "server/methods/Privileges.h"
#include "tests/residents/screenshot/DemoResidentScreenshot.h"
#include "tests/core/ServerGlobalsFixture.h"
#include "tests/support/Screenshot.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace {

class ApplicantManagementScreenshot : public TDemoResidentScreenshot
{
};

TEST_F(ApplicantManagementScreenshot, ADemoResidentBecomingAnApplicant)
{
    server::Server &srv = Harness.Server();
    // A resident with an e-mail and no applicant whose last name two more residents share.
    const int id = static_cast<int>(server::toInt64(srv.database().scalar(
        QStringLiteral("SELECT MIN(p.id) FROM persons p WHERE p.person_type_id = 60 AND p.email <> '' AND"
                       " p.SIParent_ID = 0 AND (SELECT COUNT(*) FROM persons o WHERE o.person_type_id = 60 AND"
                       " o.last_name = p.last_name) >= 3"))));
    ASSERT_GT(id, 0);

    TformApplicantManagment form(nullptr, DataModule.get());
    ASSERT_TRUE(form.Initialize(id));
    form.show();
    ASSERT_TRUE(WaitUntil([&]() { return form.isVisible() && form.windowHandle()->isExposed(); }));
    form.findChild<QRadioButton *>(QStringLiteral("rbCreateApplicant"))->click();
    auto *citizens = form.findChild<TApplicantTree *>(QStringLiteral("vtCitizens"));
    auto *owned = form.findChild<TApplicantTree *>(QStringLiteral("vtOwnedPersons"));
    ASSERT_GE(citizens->topLevelItemCount(), 3);
    int attached = 0;
    for (int row = 0; row < citizens->topLevelItemCount() && attached < 2; ++row) {
        if (TApplicantTree::Item(*citizens->topLevelItem(row)).Driver_ID == id)
            continue;
        citizens->setCurrentItem(citizens->topLevelItem(row));
        form.findChild<QPushButton *>(QStringLiteral("BitBtn2"))->click();
        ++attached;
    }
    ASSERT_EQ(owned->topLevelItemCount(), 3);
    // The new applicant himself marked to be detached: bold, struck out in red.
    owned->setCurrentItem(owned->topLevelItem(0));
    form.findChild<QToolButton *>(QStringLiteral("btnDel"))->click();
    QApplication::processEvents();

    const QImage shot = form.grab().toImage();
    const QString output = ScreenshotPath("applicant-management.png");
    ASSERT_TRUE(SaveScreenshot(shot, output)) << output.toStdString();
    EXPECT_FALSE(form.findChild<QLineEdit *>(QStringLiteral("startEmail"))->text().isEmpty());
}

} // namespace
