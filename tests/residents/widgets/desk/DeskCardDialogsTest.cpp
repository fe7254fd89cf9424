// The desk page's card view opens the card's own windows, against the project's server with the
// demo's cards: the edit of a resident's card cannot dispose of it, that of a card nobody holds
// can; the insert opens the batch registration.
#include "cards/model/EmCard.h"
#include "cards/widgets/DBClassesEmCardsHelper.h"
#include "cards/widgets/TEmCardManagerFrame.h"
#include "core/app/ProgramSeams.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"
#include "residents/widgets/desk/CitizenCardFrame.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "tests/support/OnModal.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QAction>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class DeskCardDialogs : public ::testing::Test, public TDataModuleFixture
{
protected:
    DeskCardDialogs()
    {
        SeedDemo();
        server::grantPrivileges(Harness.Server().database(), Harness.UserId(),
                                {server::ResidentsTag, server::CardsTag});
        RegisterPersonClasses();
        InstallServerSeams(Seams, {});
        TScreenRegistry screens = Screens();
        RegisterCardEditors(screens);
        Window.resize(1280, 760);
        auto *layout = new QVBoxLayout(&Window);
        Page = new TframeCitizenCard(&Window, *DataModule);
        layout->addWidget(Page);
        Window.show();
        Action.setObjectName(QStringLiteral("actEmCard"));
        Page->ShowDeskView(Action.objectName(), &Action);
    }

    TframeGlossaryBase &List() const { return *Page->ListFrame(); }
    TframeGridWithSearch &Grid() const { return *List().GridWithSearch(); }
    // The first row that is held by a resident (or not), not disposed of; -1 when none is.
    int RowHeld(bool aHeld)
    {
        TClientDataSet &rows = *Grid().DataSet();
        for (int row = 0; row < rows.RecordCount(); ++row) {
            rows.SetRecNo(row + 1);
            const bool held = !rows.FieldByName(QStringLiteral("FirstName")).AsString().isEmpty();
            if (held == aHeld && rows.FieldByName(QStringLiteral("DisposalDate")).IsNull())
                return row;
        }
        return -1;
    }
    void Choose(int aRow) { Grid().DataSet()->SetRecNo(aRow + 1); }
    // Whether the card editor the edit button opens lets the disposal be ticked.
    bool DisposalOpenOnEdit()
    {
        bool disposal = false;
        TOnModal<TfrmBaseEditor> look([&](TfrmBaseEditor &aWindow) {
            EXPECT_EQ(aWindow.Caption(), QStringLiteral("Edycja..."));
            disposal = aWindow.Frame()->findChild<TDateTimePicker *>(QStringLiteral("dtDisposalDate"))->isEnabled();
            EXPECT_TRUE(aWindow.Frame()->findChild<TDateTimePicker *>(QStringLiteral("dtpBlockedDate"))->isEnabled());
            aWindow.SetModalResult(mrCancel);
        });
        List().tbtnEdit->click();
        EXPECT_TRUE(look.Ran);
        return disposal;
    }

    TSeamGuards Seams;
    QWidget Window;
    TframeCitizenCard *Page = nullptr;
    QAction Action;
};

TEST_F(DeskCardDialogs, TheEditOfAResidentsCardCannotDisposeOfItAndTheInsertOpensTheBatch)
{
    const int held = RowHeld(true);
    const int free = RowHeld(false);
    ASSERT_GE(held, 0);
    ASSERT_GE(free, 0);
    Choose(held);
    EXPECT_FALSE(DisposalOpenOnEdit());
    Choose(free);
    EXPECT_TRUE(DisposalOpenOnEdit());

    bool batch = false;
    TOnModal<TfrmBaseEditor> insert([&](TfrmBaseEditor &aWindow) {
        batch = qobject_cast<TEMCardManagerEditorFrame *>(aWindow.Frame()) != nullptr;
        EXPECT_EQ(aWindow.Caption(), QStringLiteral("Dodanie..."));
        aWindow.SetModalResult(mrCancel);
    });
    List().tbtnInsert->click();
    ASSERT_TRUE(insert.Ran);
    EXPECT_TRUE(batch);
}

} // namespace
