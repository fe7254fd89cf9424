// The dictionary entries dialog against the project's server with the demo's brands: names that
// differ only in letter case, the focus after deleting the last editable entry, what the dialog
// answers, an unsaved entry deleted before the save, a save that fails keeping the edits, and an
// entry a company names kept with the reason.
#include "companies/widgets/ManageBasicParams.h"

#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "server/faults/Faults.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "tests/support/OnModal.h"

#include <QLineEdit>
#include <QTreeWidget>

namespace {

// The tests call the button handlers directly and compare two states: the form's own list, which
// adding, replacing and deleting change at once, and the basic_params table, which changes when
// Button4Click saves.
class ManageBasicParams : public TCompanyEditorFixture
{
protected:
    // Any question the dialog puts gets a yes, set here so that it holds before a test body runs.
    ManageBasicParams() { Messages.Answer = true; }
    static void SetName(TManageBasicParamsForm &aForm, const QString &aName)
    {
        Control<QLineEdit>(aForm, "edBasicParamName")->setText(aName);
    }
    // The assertion returns from this helper alone: for a missing entry the test is marked as
    // failed, but the caller goes on with nothing selected.
    static void Select(TManageBasicParamsForm &aForm, const QString &aName)
    {
        auto *list = Control<QTreeWidget>(aForm, "lvBasicParams");
        // Clearing first leaves the named entry as the sole selected one, even where the list lets
        // several be selected.
        list->clearSelection();
        QTreeWidgetItem *item = aForm.FindItem(aName);
        ASSERT_NE(item, nullptr) << aName.toStdString();
        list->setCurrentItem(item);
        item->setSelected(true);
    }
    // Counts stored rows through SQL, so an entry that so far exists only in a form is not
    // included.
    int Brands() { return Scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE kind = 60")); }
};

// With "marka" in the list, adding "Marka" clashes with it, while replacing "marka" by "Marka"
// passes, because the one entry that matches is the entry being renamed.
TEST_F(ManageBasicParams, ANameDifferingOnlyInCaseIsRefusedUnlessItIsTheSameEntry)
{
    TManageBasicParamsForm form(nullptr, bpkBrand);
    ASSERT_TRUE(form.Load(0, false));
    SetName(form, QStringLiteral("marka"));
    form.btnAddClick();
    ASSERT_NE(form.FindItem(QStringLiteral("marka")), nullptr);
    SetName(form, QStringLiteral("Marka"));
    form.btnAddClick();
    EXPECT_EQ(Messages.Errors, QStringList{QStringLiteral("Wpis o takiej treści już istnieje.")});
    Select(form, QStringLiteral("marka"));
    SetName(form, QStringLiteral("Marka"));
    form.btnReplaceClick();
    // Still the one error from the refused add: the replacement raised none.
    EXPECT_EQ(Messages.Errors.size(), 1);
    EXPECT_EQ(form.SelectedParam()->Name(), QStringLiteral("Marka"));
    // A blank name is marked, nothing added.
    const int count = form.BasicParams()->Count();
    SetName(form, QStringLiteral("   "));
    form.btnAddClick();
    EXPECT_EQ(form.BasicParams()->Count(), count);
}

TEST_F(ManageBasicParams, AnUnsavedEntryDeletedIsNotSentAndTheFocusStaysAmongTheEditable)
{
    TManageBasicParamsForm form(nullptr, bpkBrand);
    ASSERT_TRUE(form.Load(0, false));
    // Taken before any edit, so that the last check can show that the save left the table as it
    // was.
    const int before = Brands();
    SetName(form, QStringLiteral("Zzz nowa"));
    form.btnAddClick();
    Select(form, QStringLiteral("Zzz nowa"));
    form.btnDeleteClick();
    // The deleted one was the last editable entry: its predecessor in the group takes the focus.
    ASSERT_NE(form.SelectedParam(), nullptr);
    EXPECT_FALSE(form.SelectedParam()->ReadOnly());
    // The entry was never stored, so deleting it leaves nothing for the server to remove.
    EXPECT_EQ(form.BasicParams()->DeletedCount(), 0);
    form.btnAddClick(); // the selected name again: refused
    EXPECT_TRUE(form.Button4Click());
    EXPECT_EQ(Brands(), before);
}

// Saving answers the id of the selected entry, or 0 if none is selected. Rejecting answers -1 even
// though the dialog was opened on an existing id, so a caller can tell "nothing chosen" from
// "cancelled".
TEST_F(ManageBasicParams, TheDialogAnswersTheSelectedIdZeroOrMinusOne)
{
    const int first = Scalar(QStringLiteral("SELECT MIN(id) FROM basic_params WHERE kind = 60"));
    struct TCase
    {
        int ItemID;
        bool ReadOnly;
        bool Save;
        int Expected;
    };
    for (const TCase &c : {TCase{first, false, true, first}, TCase{0, false, true, 0}, TCase{first, true, false, -1}}) {
        // Must exist before Execute is called: Execute returns once the dialog is closed, and this
        // callback is what closes it.
        TOnModal<TManageBasicParamsForm> dialog([&](TManageBasicParamsForm &aForm) {
            if (c.Save)
                (void)aForm.Button4Click();
            else
                aForm.reject();
        });
        EXPECT_EQ(TManageBasicParamsForm::Execute(QStringLiteral("Marki"), bpkBrand, c.ItemID, c.ReadOnly), c.Expected);
        // Shows that the answer came from a dialog the callback really handled.
        EXPECT_TRUE(dialog.Ran);
    }
}

TEST_F(ManageBasicParams, AFailedSaveKeepsTheEdits)
{
    TManageBasicParamsForm form(nullptr, bpkBrand);
    ASSERT_TRUE(form.Load(0, false));
    SetName(form, QStringLiteral("Nowa marka"));
    form.btnAddClick();
    // Added after Load so that it meets the save. It is used up by the first Button4Click, which
    // lets the second one reach the server with the same edits.
    Harness.AddFault(server::Fault::respond("POST", "SetBasicParamList", 500, "Internal Server Error"));
    EXPECT_FALSE(form.Button4Click());
    EXPECT_EQ(Messages.Errors.last(), QStringLiteral("Błąd podczas zapisu do bazy danych."));
    EXPECT_NE(form.FindItem(QStringLiteral("Nowa marka")), nullptr);
    EXPECT_TRUE(form.Button4Click());
    // Exactly one row: the failed attempt stored nothing and the retry did not store the entry
    // twice.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE kind = 60 AND name = 'Nowa marka'")), 1);
}

TEST_F(ManageBasicParams, ABrandACompanyNamesIsKeptWithTheReason)
{
    const int first = Scalar(QStringLiteral("SELECT MIN(id) FROM basic_params WHERE kind = 60"));
    std::unique_ptr<TCompany> company = ReadCompany(QStringLiteral("company_type_id > 0"));
    // Writing the company with this brand id is what makes the first brand a used one; it has to
    // be stored before the deletion is tried.
    company->Brand()->SetId(first);
    ASSERT_TRUE(company->WriteToDatabase());
    TManageBasicParamsForm form(nullptr, bpkBrand);
    ASSERT_TRUE(form.Load(0, false));
    const QString used = form.BasicParams()->ItemByID(first)->Name();
    SetName(form, QStringLiteral("Marka chwilowa"));
    form.btnAddClick();
    ASSERT_TRUE(form.Button4Click());
    // The id is read back from the table, since the entry was added by name and the company needs
    // the id further down.
    const int added = Scalar(QStringLiteral("SELECT id FROM basic_params WHERE kind = 60 AND name = 'Marka chwilowa'"));
    ASSERT_GT(added, 0);

    // The dialog asks the server, which counts the company naming the brand.
    TManageBasicParamsForm again(nullptr, bpkBrand);
    // A second form starts from the stored entries, among them the one just added.
    ASSERT_TRUE(again.Load(0, false));
    Select(again, used);
    again.btnDeleteClick();
    EXPECT_EQ(Messages.Warnings.last(),
              QStringLiteral("Nie można usunąć wpisu \"%1\" ponieważ jest on używany.").arg(used));
    EXPECT_NE(again.FindItem(used), nullptr);

    // One unused when deleted, named by a company before the save: the save says why it failed.
    Select(again, QStringLiteral("Marka chwilowa"));
    again.btnDeleteClick();
    EXPECT_EQ(again.FindItem(QStringLiteral("Marka chwilowa")), nullptr);
    // The order matters: the entry has already left the form's list as unused, and only now does a
    // company name it. The refusal must therefore come from the save and not from the delete
    // button.
    company->Brand()->SetId(added);
    ASSERT_TRUE(company->WriteToDatabase());
    EXPECT_FALSE(again.Button4Click());
    EXPECT_EQ(Messages.Errors.last(), QStringLiteral("Błąd podczas zapisu do bazy danych.\nNie można usunąć wpisu "
                                                     "\"Marka chwilowa\" ponieważ jest on używany."));
    // Neither row is lost: the temporary brand survives the refused save, and the first brand was
    // never taken out of the list.
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE id = %1").arg(added)), 1);
    EXPECT_EQ(Scalar(QStringLiteral("SELECT COUNT(*) FROM basic_params WHERE id = %1").arg(first)), 1);
}

} // namespace
