// Objects attached to the entries of combo and list boxes: which entry's Id a combo answers and
// what freeing them leaves.
#include "ui/editors/ControlsHelper.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/MetaClass.h"

#include <QComboBox>
#include <QListWidget>

#include <gtest/gtest.h>

namespace {

// An entry's object that counts how many of its kind are alive.
class TCountedEntry : public TDatabaseItem
{
    DECLARE_PERSISTENT_CLASS(TCountedEntry)

public:
    ~TCountedEntry() override { --Alive; }
    static inline int Alive = 0;

protected:
    TCountedEntry() { ++Alive; }
};
IMPLEMENT_PERSISTENT_CLASS(TCountedEntry, TDatabaseItem, "ControlsHelperTest")

std::unique_ptr<TDatabaseItem> Entry(int aId)
{
    std::unique_ptr<TCountedEntry> entry = Create<TCountedEntry>();
    entry->SetId(aId);
    return entry;
}

// "Gotówka" (7), "Przelew" (9) and a heading without an object.
void Fill(QComboBox &aCombo)
{
    AddItemWithObject(&aCombo, QStringLiteral("Gotówka"), Entry(7));
    AddItemWithObject(&aCombo, QStringLiteral("Przelew"), Entry(9));
    aCombo.addItem(QStringLiteral("Inne"));
}

TEST(ControlsHelper, ComboBoxSelectedIdFollowsTheSelectionOrTheTypedText)
{
    const struct
    {
        const char *Name;
        bool Editable;
        int Index;
        const char *Text; // typed into an editable combo; nullptr to leave it
        int Id;
    } cases[] = {
        {"a selected entry", false, 1, nullptr, 9},
        {"nothing selected", false, -1, nullptr, -5},
        {"an entry without an object", false, 2, nullptr, -5},
        {"typed text of an entry", true, 1, "Gotówka", 7},
        {"typed text matching no entry", true, 1, "Gotówk", -5},
        {"typed text in another case", true, 0, "przelew", -5},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        QComboBox combo;
        combo.setEditable(c.Editable);
        Fill(combo);
        combo.setCurrentIndex(c.Index);
        if (c.Text)
            combo.setEditText(QString::fromUtf8(c.Text));
        EXPECT_EQ(ComboBoxSelectedId(&combo, -5), c.Id);
    }
    EXPECT_EQ(ComboBoxSelectedId(nullptr, 3), 3);
}

TEST(ControlsHelper, FreeingObjectsEmptiesTheBoxAndFreesEveryObject)
{
    QComboBox combo;
    Fill(combo);
    QListWidget list;
    AddItemWithObject(&list, QStringLiteral("Gotówka"), Entry(7));
    ASSERT_EQ(TCountedEntry::Alive, 3);

    ComboBoxFreeObjects(&combo);
    EXPECT_EQ(combo.count(), 0);
    EXPECT_EQ(TCountedEntry::Alive, 1);
    StringsFreeObjects(&list);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(TCountedEntry::Alive, 0);

    // The box takes new entries afterwards, and nothing of the old ones answers.
    AddItemWithObject(&combo, QStringLiteral("Karta"), Entry(11));
    combo.setCurrentIndex(0);
    EXPECT_EQ(ComboBoxSelectedId(&combo, 0), 11);
    StringsFreeObjects(static_cast<QComboBox *>(nullptr));
}

} // namespace
