// The creator framework, headless: named and positional returns, the item's id as the result,
// steps prepared when shown, the check before Next with its explanation, the header of a step and
// a creator of one step.
#include "cards/widgets/Creator_BaseFrame.h"
#include "cards/widgets/Creator_CreatorFrame.h"
#include "core/objects/BasicClasses.h"
#include "ui/editors/BaseEditorForm.h"

#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>

#include <gtest/gtest.h>

namespace {

// An item that records what the creator reads into it.
class TCreatorItem : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCreatorItem)

public:
    QList<int> Reads;
    using TDatabaseItem::ReadFromDatabase;
    [[nodiscard]] bool ReadFromDatabase(int Id) override
    {
        Reads << Id;
        return true;
    }

protected:
    TCreatorItem() = default;
};
IMPLEMENT_PERSISTENT_CLASS(TCreatorItem, TDatabaseItem, "CreatorTest")

class TTestStep : public TframeBaseCreator
{
public:
    explicit TTestStep(QWidget *aParent) : TframeBaseCreator(aParent)
    {
        fTitle = QStringLiteral("Wybór osób");
        fSubTitle = QStringLiteral("Zaznacz osoby");
        SetVisibleButtons(cbAll);
    }
    void Prepare(TdmMain *) override
    {
        ++Prepares;
        SetPrepared(PrepareOnce);
    }
    bool Validate() override { return Valid; }
    QString ErrorMessage() override { return QStringLiteral("Nie wybrano żadnej osoby."); }
    TCreatorStepReturns Returns() override
    {
        ++ReturnsAsked;
        return {Variant(Counter)};
    }

    int Prepares = 0;
    int ReturnsAsked = 0;
    int Counter = 0;
    bool PrepareOnce = true;
    bool Valid = true;
};

// A step without a header.
class TPlainStep : public TTestStep
{
public:
    explicit TPlainStep(QWidget *aParent) : TTestStep(aParent)
    {
        fTitle.clear();
        fSubTitle = QStringLiteral("  ");
    }
    TCreatorStepReturns Returns() override { return fReturns; }
};

class Creator : public ::testing::Test
{
protected:
    void Build(const QList<TCreatorStepClass> &aSteps)
    {
        Item = Create<TCreatorItem>();
        Item->SetId(321);
        Window = std::make_unique<TfrmBaseEditor>();
        Frame = new TframeCreator;
        Frame->SetOptions({aSteps});
        Window->SetFrame(Frame);
        Window->Initialize(Item.get(), false, {});
    }
    TTestStep *Step(int aIndex) const { return static_cast<TTestStep *>(Frame->Page(aIndex)); }

    std::unique_ptr<TCreatorItem> Item;
    std::unique_ptr<TfrmBaseEditor> Window;
    TframeCreator *Frame = nullptr;
};

TEST_F(Creator, NamedReturnsIgnoreCaseAndASecondStoreReplacesTheFirst)
{
    Build({CreatorStepClass<TPlainStep>()});
    TframeBaseCreator *step = Frame->Page(0);
    step->SetReturn(0, Variant(7));
    step->SetReturn(QStringLiteral("osoby"), QStringLiteral("12"));
    EXPECT_EQ(step->Return(QStringLiteral("OSOBY")).AsString(), QStringLiteral("12"));
    step->SetReturn(QStringLiteral("Osoby"), Variant(15));
    EXPECT_EQ(step->ReturnCount(), 2);
    EXPECT_EQ(step->Return(QStringLiteral("osoby")).AsString(), QStringLiteral("15"));
    EXPECT_TRUE(step->Return(QStringLiteral("brak")).IsUnassigned());
    // A name is no prefix of another.
    step->SetReturn(QStringLiteral("osobyWiek"), QStringLiteral("x"));
    EXPECT_EQ(step->ReturnCount(), 3);
    const QString longValue(300, QLatin1Char('a'));
    step->SetReturn(QStringLiteral("opis"), longValue);
    EXPECT_EQ(step->Return(QStringLiteral("Opis")).AsString(), longValue.left(255));
    // Another step reads the stored entry by name and the positional value.
    EXPECT_EQ(step->IntPageReturn(0, QStringLiteral("osoby")), 15);
    EXPECT_EQ(step->StrPageReturn(0, QStringLiteral("opis")).size(), 255);
    EXPECT_EQ(step->IntPageReturn(0, 0), 7);
    // Positions beyond the end grow the returns.
    step->SetReturn(5, Variant(1));
    EXPECT_EQ(step->ReturnCount(), 6);
}

TEST_F(Creator, ReturnDatabaseItemIDAndTheResultOfAOneStepCreator)
{
    Build({CreatorStepClass<TPlainStep>()});
    TframeBaseCreator *step = Frame->Page(0);
    EXPECT_EQ(Frame->NextPage(step), nullptr);
    EXPECT_EQ(step->NextPage(), nullptr);
    EXPECT_EQ(Frame->Page(1), nullptr);
    EXPECT_EQ(Frame->Page(-1), nullptr);
    step->ReturnDatabaseItemID(-1);
    ASSERT_EQ(step->ReturnCount(), 1);
    EXPECT_EQ(step->StoredReturns().front().AsInteger(), 321);
    step->ReturnDatabaseItemID(44);
    Frame->GetValuesFromInterface(Item.get());
    EXPECT_EQ(Item->Reads, QList<int>{44});
    step->ClearReturns();
    Frame->GetValuesFromInterface(Item.get());
    EXPECT_EQ(Item->Reads, QList<int>{44});
}

TEST_F(Creator, StepsArePreparedWhenShownAndCheckedBeforeNext)
{
    Build({CreatorStepClass<TTestStep>(), CreatorStepClass<TTestStep>(), CreatorStepClass<TTestStep>()});
    EXPECT_EQ(Step(0)->Prepares, 1);
    EXPECT_EQ(Step(1)->Prepares, 0);
    EXPECT_EQ(Frame->NextPage(Step(0)), Step(1));
    EXPECT_EQ(Frame->NextPage(Step(2)), nullptr);
    Step(1)->PrepareOnce = false;

    // A failed check keeps the wizard on the step and explains it under the step.
    Step(0)->Valid = false;
    Frame->Button(cbNext)->click();
    EXPECT_EQ(Frame->ActivePageIndex(), 0);
    EXPECT_EQ(Frame->Steps().at(0)->MessagePanel()->text(), QStringLiteral("   Nie wybrano żadnej osoby."));
    Step(0)->Valid = true;
    Frame->Button(cbNext)->click();
    EXPECT_EQ(Frame->ActivePageIndex(), 1);
    // A step that never marks itself prepared is prepared on every visit; one that does, once.
    Frame->Button(cbBack)->click();
    Frame->Button(cbNext)->click();
    EXPECT_EQ(Step(0)->Prepares, 1);
    EXPECT_EQ(Step(1)->Prepares, 2);
    // A disabled step is passed by.
    Step(0)->StepEnabled(1, false);
    Frame->FirstClick();
    Frame->Button(cbNext)->click();
    EXPECT_EQ(Frame->ActivePageIndex(), 2);
    // Reading by number asks the step anew each time.
    Step(0)->Counter = 5;
    EXPECT_EQ(Step(2)->IntPageReturn(0, 0), 5);
    Step(0)->Counter = 6;
    EXPECT_EQ(Step(2)->IntPageReturn(0, 0), 6);
    EXPECT_EQ(Step(0)->ReturnsAsked, 2);
}

TEST_F(Creator, TheHeaderShowsOnlyWhatTheStepNames)
{
    Build({CreatorStepClass<TTestStep>(), CreatorStepClass<TPlainStep>()});
    const TMyJvWizardInteriorPage *full = Frame->Steps().at(0);
    const TMyJvWizardInteriorPage *plain = Frame->Steps().at(1);
    EXPECT_EQ(full->Header()->maximumHeight(), 100);
    EXPECT_TRUE(full->TitleLabel()->isVisibleTo(const_cast<TMyJvWizardInteriorPage *>(full)));
    EXPECT_FALSE(plain->TitleLabel()->isVisibleTo(const_cast<TMyJvWizardInteriorPage *>(plain)));
    EXPECT_FALSE(plain->SubtitleLabel()->isVisibleTo(const_cast<TMyJvWizardInteriorPage *>(plain)));
}

} // namespace
