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
    // The demo's current reductions (the office's own version of the seniors' one among them), not
    // the expired one.
    EXPECT_EQ(names.size(), 8);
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

// Enter in the search box searches and steps from hit to hit; it never confirms the row. The grid's
// own Enter still does.
TEST_F(ChoiceForms, EnterInTheSearchBoxSearchesAndStepsWithoutConfirming)
{
    QList<int> hitIds;
    bool stillOpenAfterSearches = false;
    bool confirmedByGridEnter = false;
    int focusedId = 0;
    const auto runner = Runner([&](TfrmChoiceGrid &aForm) {
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        auto *search = grid.findChild<QLineEdit *>(QStringLiteral("edtSearch"));
        search->setFocus();
        QTest::keyClicks(search, QStringLiteral("ustawowa"));
        for (int press = 0; press < 2; ++press) {
            QTest::keyClick(search, Qt::Key_Return);
            hitIds << grid.DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
        }
        stillOpenAfterSearches = aForm.isVisible() && aForm.result() != QDialog::Accepted;
        focusedId = hitIds.last();
        grid.Grid()->setFocus();
        QTest::keyClick(grid.Grid(), Qt::Key_Return);
        confirmedByGridEnter = !aForm.isVisible() && aForm.result() == QDialog::Accepted;
    });
    int id = 0;
    const bool chosen = ChoiceFarePriceReduction(id, DataModule.get(), nullptr);
    EXPECT_TRUE(stillOpenAfterSearches) << "Enter in the search box closed the list";
    ASSERT_EQ(hitIds.size(), 2);
    EXPECT_NE(hitIds[0], 0);
    EXPECT_NE(hitIds[0], hitIds[1]) << "the second Enter stays on the first hit";
    EXPECT_TRUE(confirmedByGridEnter);
    EXPECT_TRUE(chosen);
    EXPECT_EQ(id, focusedId);
}
