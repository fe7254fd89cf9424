// "Dane urzędu": the owner company's own record shown in the company editor, "Zapisz" and
// "Anuluj" only after a change, "Zapisz" writing it to the server and reading it back.
#include "core/app/Globals.h"
#include "companies/model/Companies.h"
#include "server/demo/DemoSeed.h"
#include "server/store/Database.h"
#include "tests/shell/settings/SettingsFixture.h"
#include "companies/widgets/EditorCompanyFrame.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

class OfficeDataView : public SettingsFixture
{
protected:
    QPushButton *Save() const { return Find<QPushButton>("btnSave"); }
    QPushButton *Cancel() const { return Find<QPushButton>("btnCancel"); }
    QLineEdit *Edit(const char *aName) const { return Find<QLineEdit>(aName); }
    QString Stored(const char *aColumn)
    {
        return server::toText(Harness.Server().database().scalar(
            QStringLiteral("SELECT %1 FROM companies WHERE is_owner = 1").arg(QLatin1String(aColumn))));
    }
};

TEST_F(OfficeDataView, SaveAndCancelWaitForAChangeAndSaveWritesTheOfficeAndReadsItBack)
{
    LogIn();
    Run("actGov");
    EXPECT_EQ(Settings()->PageControl()->currentWidget(), Settings()->tsheetGovParameters);
    ASSERT_NE(Settings()->frameCompany, nullptr);
    EXPECT_EQ(Find<QPlainTextEdit>("edName")->toPlainText(), server::DemoAccount::CompanyName);
    EXPECT_EQ(Edit("edNIP")->text(), QStringLiteral("9512345675"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());

    // "Anuluj" shows the stored record again.
    Edit("edNIP")->setText(QStringLiteral("1111111111"));
    EXPECT_TRUE(Save()->isEnabled());
    EXPECT_TRUE(Cancel()->isEnabled());
    Cancel()->click();
    EXPECT_EQ(Edit("edNIP")->text(), QStringLiteral("9512345675"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());

    Edit("edPhone1")->setText(QStringLiteral("22 765 43 21"));
    Edit("edShortName")->clear();
    Harness.ClearJournal();
    Save()->click();
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Stored("phone1"), QStringLiteral("22 765 43 21"));
    // An empty short name is stored as the name.
    EXPECT_EQ(Stored("short_name"), server::DemoAccount::CompanyName);
    EXPECT_EQ(Stored("code"), server::DemoAccount::CompanyCode);
    const QList<server::JournalEntry> journal = Harness.Journal();
    const auto count = std::count_if(journal.begin(), journal.end(), [](const server::JournalEntry &aEntry) {
        return aEntry.target.endsWith("/SetCompany");
    });
    EXPECT_EQ(count, 1);
    // Read back: the editor and the program's owner company show what the server holds.
    EXPECT_EQ(Edit("edPhone1")->text(), QStringLiteral("22 765 43 21"));
    EXPECT_EQ(GetOwnerCompanySlot()->Phone1(), QStringLiteral("22 765 43 21"));
    EXPECT_FALSE(Save()->isEnabled());
    EXPECT_FALSE(Cancel()->isEnabled());
}

TEST_F(OfficeDataView, AnEmptyNameIsRefusedAndNothingIsWritten)
{
    LogIn();
    Run("actGov");
    Find<QPlainTextEdit>("edName")->setPlainText(QStringLiteral("   "));
    Harness.ClearJournal();
    Save()->click();
    EXPECT_TRUE(Settings()->frameCompany->Errors().GetFrameVisible(Find<QPlainTextEdit>("edName")));
    EXPECT_EQ(Stored("name"), server::DemoAccount::CompanyName);
    EXPECT_TRUE(Save()->isEnabled()) << "the change is still there to be put right";
}

} // namespace
