// The ready handlers a list page offers its grid browse frame: deleting a resident (or a bus)
// the server marks deleted is refused, and editing a resident keeps a version where the program
// keeps history.
#include "core/config/VQParams.h"
#include "residents/model/Person.h"
#include "ui/lists/BaseLPCFrame.h"
#include "ui/lists/FrameGlossaryBasic.h"

#include <gtest/gtest.h>

namespace {

// A grid row whose "Deleted" column the test sets.
class TDeletedColumn : public TframeGlossaryBasic
{
public:
    bool Deleted = false;
    bool GetBoolean(const QString &AName) override { return AName == QStringLiteral("Deleted") && Deleted; }
    void Refresh() override {}
    void Initialize(const TVariantArray &) override {}
};

struct TEnabled
{
    bool Insert = true, Edit = true, Delete = true, Properties = true;
};

TEnabled Enabled(TDatabaseItem &aItem, TframeGlossaryBasic &aRow)
{
    TEnabled enabled;
    TframeBaseLPC::GetActionsEnabled(&aItem, &aRow, enabled.Insert, enabled.Edit, enabled.Delete, enabled.Properties);
    return enabled;
}

} // namespace

TEST(ListPageHandlers, DeletingAResidentMarkedDeletedIsRefused)
{
    RegisterPersonClasses();
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    const std::unique_ptr<TDatabaseItem> other = Create<TDatabaseItem>();
    TDeletedColumn row;
    row.Deleted = true;
    const TEnabled personEnabled = Enabled(*person, row);
    EXPECT_FALSE(personEnabled.Delete);
    EXPECT_TRUE(personEnabled.Insert && personEnabled.Edit && personEnabled.Properties);
    EXPECT_TRUE(Enabled(*other, row).Delete) << "other items are not the handler's business";
    row.Deleted = false;
    EXPECT_TRUE(Enabled(*person, row).Delete);
}

TEST(ListPageHandlers, EditingAResidentKeepsAVersionWhereTheProgramKeepsHistory)
{
    RegisterPersonClasses();
    const bool ownParams = AppParams() == nullptr;
    if (ownParams)
        SetAppParams(TBaseAppParams::Create<TVQParams>(false));
    ASSERT_TRUE(AppParams()->UseHistory());
    const std::unique_ptr<TPerson> person = Create<TPerson>();
    const std::unique_ptr<TDatabaseItem> other = Create<TDatabaseItem>();
    bool go = false;
    TframeBaseLPC::BeforeUserEdit(person.get(), go);
    EXPECT_TRUE(go);
    EXPECT_TRUE(person->WriteParams().Contains(wpMakeVersion));
    go = false;
    TframeBaseLPC::BeforeUserEdit(other.get(), go);
    EXPECT_TRUE(go);
    EXPECT_FALSE(other->WriteParams().Contains(wpMakeVersion));
    if (ownParams)
        SetAppParams(nullptr);
}
