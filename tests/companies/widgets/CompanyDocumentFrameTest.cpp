// The company document frame against the project's server: the valid-to day against the
// document's day, and the categories a company type is offered.
#include "companies/widgets/CompanyDocumentEditorFrame.h"

#include "companies/model/CompanyEntries.h"
#include "tests/companies/widgets/CompanyEditorFixture.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/DateTimePicker.h"

#include <QComboBox>

namespace {

// Runs the document frame on its own, without the window around it. Prepare hands it the document,
// the kind and the company type. The tests then set the controls by name, call Validate, and read
// the result from the frame's error marks or from the document. The valid-to rule is tried with
// kind 0 and the category list with kind 1.
class CompanyDocumentFrame : public TCompanyEditorFixture
{
protected:
    // The frame takes its settings by position: the second value is the kind, the third the
    // company type. It can be prepared again with other values, as the category test does.
    void Prepare(int aKind, int aCompanyType)
    {
        Frame.SetdmMain(DataModule.get());
        Frame.PrepareInterface(Document.get(), false, {Variant(), Variant(aKind), Variant(aCompanyType)});
    }
    // Declared before Frame, so it is destroyed after it; the frame never outlives the document it
    // was given.
    std::unique_ptr<TCompanyDocument> Document = Create<TCompanyDocument>(DataModule.get());
    TframeCompanyDocument Frame;
};

TEST_F(CompanyDocumentFrame, TheValidToDayMayBeTheDocumentsDayButNotEarlier)
{
    Prepare(0, 10);
    auto *types = Control<QComboBox>(Frame, "cbCompanyDocumentActionType");
    // Index 0 is the empty choice, so at least one real type must follow it.
    ASSERT_GT(types->count(), 1);
    // Nothing chosen: the type's mark.
    EXPECT_FALSE(Frame.Validate());
    EXPECT_TRUE(Frame.Errors().GetFrameVisible(types));
    types->setCurrentIndex(1);
    auto *day = Control<TDateTimePicker>(Frame, "dtDate");
    auto *validTo = Control<TDateTimePicker>(Frame, "dtValidTo");
    const TDateTime documentDay = TDateTime::EncodeDate(2026, 5, 10);
    struct TCase
    {
        bool Ticked;
        int DaysAfter;
        bool Valid;
    };
    for (const TCase &c :
         {TCase{true, 0, true}, TCase{true, -1, false}, TCase{true, 1, true}, TCase{false, -1, true}}) {
        // The document is set to 18:00 and the valid-to to 06:00. With 0 days after, the valid-to
        // is 12 hours earlier by the clock yet accepted, which proves that days are compared and
        // not times. Unticked, even the day before passes.
        day->SetDateTime(TDateTime(documentDay.Value() + 0.75));
        validTo->SetDateTime(TDateTime(documentDay.Value() + c.DaysAfter + 0.25));
        validTo->SetChecked(c.Ticked);
        EXPECT_EQ(Frame.Validate(), c.Valid) << c.Ticked << " " << c.DaysAfter;
        EXPECT_EQ(Frame.Errors().GetFrameVisible(validTo), !c.Valid) << c.Ticked << " " << c.DaysAfter;
    }
    // The controls still hold the last case, unticked, so the valid-to comes back as 0. The
    // document's day comes back without its 0.75 of a day.
    Frame.GetValuesFromInterface(Document.get());
    EXPECT_EQ(Document->Date().Value(), documentDay.Value());
    EXPECT_EQ(Document->ValidTo().Value(), 0) << "an unticked valid-to day is none";
    EXPECT_GT(Document->CompanyDocumentType_ID(), 0);
}

TEST_F(CompanyDocumentFrame, CategoriesFollowTheCompanyType)
{
    struct TCase
    {
        int Type;
        bool Low; // ids below 100 offered
        bool High;
    };
    for (const TCase &c :
         {TCase{11, false, true}, TCase{10, true, false}, TCase{14, true, false}, TCase{19, true, true}}) {
        // The same frame serves each type in turn, so the categories of the previous type must be
        // replaced and not added to.
        Prepare(1, c.Type);
        auto *categories = Control<QComboBox>(Frame, "cbCompanyDocumentActionType");
        bool low = false;
        bool high = false;
        // Skips the empty choice at index 0. Each entry then sets one of the two flags by its id:
        // 99 counts as low, 100 as high.
        for (int ix = 1; ix < categories->count(); ++ix) {
            const TDatabaseItem *entry = ItemObject(categories, ix);
            ASSERT_NE(entry, nullptr);
            (entry->Id() < 100 ? low : high) = true;
        }
        EXPECT_EQ(low, c.Low) << c.Type;
        EXPECT_EQ(high, c.High) << c.Type;
    }
}

} // namespace
