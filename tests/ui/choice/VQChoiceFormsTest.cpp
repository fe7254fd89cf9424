// The fare-reduction pick list against the project's server with the demo's reductions.
#include "ui/choice/VQChoiceForms.h"

#include "tests/ui/choice/ChoiceFormsFixture.h"

TEST_F(ChoiceForms, TheReductionListShowsTheDemoReductionsWithTheirGroups)
{
    QStringList names;
    QStringList groups;
    int chosenId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        EXPECT_EQ(aForm.windowTitle(), "Wybierz ulgę...");
        names = ColumnTexts(aForm, QStringLiteral("Nazwa"));
        groups = ColumnTexts(aForm, QStringLiteral("Grupa"));
        chosenId = DoubleClickRow(aForm, 2);
    });
    int id = 0;
    TVariantArray values;
    ASSERT_TRUE(ChoiceFarePriceReduction(id, DataModule.get(), &values));
    EXPECT_EQ(names.size(), 7) << "the demo's current reductions, not the expired one";
    EXPECT_TRUE(names.contains("Ulga ustawowa 49% - uczniowie"));
    EXPECT_FALSE(names.contains("Ulga gminna 30% - bezrobotni"));
    EXPECT_EQ(groups.size(), names.size());
    EXPECT_EQ(groups.at(names.indexOf("Ulga ustawowa 49% - uczniowie")), "Ulgi ustawowe");
    EXPECT_EQ(groups.at(names.indexOf("Ulga gminna 50% - seniorzy 65+")), "Ulgi gminne");
    EXPECT_NE(chosenId, 0);
    EXPECT_EQ(id, chosenId);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].AsString(), names.at(2));
    EXPECT_EQ(values[1].AsString(), groups.at(2));
}
