// The card validity editor against the project's server: the reductions offered come from the
// server's current list, free bar codes are counted there, and reminder days that are not whole
// numbers separated by commas keep the wizard open with nothing written.
#include "server/methods/CardOffice.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "tests/shell/params/editors/EditorFixture.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

class CardValidityEditor : public TEditorFixture
{
protected:
    // Two reductions are open-ended and the third ended in 2020, so only 5 and 7 can be offered.
    // They are put on the server here because each test needs them before its editor opens.
    CardValidityEditor()
    {
        server::putFarePriceReduction(Harness.Server(), 5, QStringLiteral("Ulga szkolna"), QDate(2020, 1, 1));
        server::putFarePriceReduction(Harness.Server(), 7, QStringLiteral("Ulga seniora"), QDate(2020, 1, 1));
        server::putFarePriceReduction(Harness.Server(), 9, QStringLiteral("Ulga wygasła"), QDate(2019, 1, 1),
                                      QDate(2020, 12, 31));
    }

    // Stores a complete set. The general rule is type 2, 24 months, with no end date, and the
    // second reduction rule always points to 7; the parameters vary what the tests look at.
    void StoreValidity(const QString &AReminder, const QString &AReduction1 = QStringLiteral("0"),
                       const QString &AAutoBarCode = QStringLiteral("0"))
    {
        Store(TLPCCityCardValidDateParameters::ID, QStringLiteral("TframeCityCardValidDateLPCParameterEditor"),
              {{"datetime", 100, "ValidToDate", QStringLiteral("0")},
               {"integer", 101, "DateType", QStringLiteral("2")},
               {"integer", 102, "ValidPerMonth", QStringLiteral("24")},
               {"integer", 103, "MifareLayout", QStringLiteral("2")},
               {"integer", 104, "SavePrintOut", QStringLiteral("1")},
               {"integer", 105, "WaitOnPrint", QStringLiteral("0")},
               {"integer", 106, "AutoBarCode", AAutoBarCode},
               {"integer", 107, "RatioWidth", QStringLiteral("35")},
               {"integer", 108, "RatioHeigth", QStringLiteral("45")},
               {"integer", 109, "NoDelivery", QStringLiteral("30")},
               {"boolean", 110, "AutoSendMailOnPrintCard", QStringLiteral("false")},
               {"integer", 111, "DaysNotifyEndValidityFarePriceReduction", QStringLiteral("14")},
               {"integer", 112, "DaysNotifyEndValidityCard", QStringLiteral("21")},
               {"boolean", 113, "QRCodeRequired", QStringLiteral("true")},
               {"boolean", 114, "DuplicateCardDesc", QStringLiteral("false")},
               {"boolean", 115, "DuplicateBarCode", QStringLiteral("true")},
               {"boolean", 116, "DuplicateQRCode", QStringLiteral("false")},
               {"integer", 117, "PrintCardAndConfirmation", QStringLiteral("1")},
               {"string", 118, "CardExpireDaysReminder", AReminder},
               {"integer", 1000, "Reduction1_ID", AReduction1},
               {"integer", 1001, "Reduction1_DateType", QStringLiteral("1")},
               {"integer", 1004, "Reduction2_ID", QStringLiteral("7")},
               {"integer", 1005, "Reduction2_DateType", QStringLiteral("3")}});
    }
};

TEST_F(CardValidityEditor, ReminderDaysAreWholeNumbersSeparatedByCommas)
{
    struct TCase
    {
        QString Typed;
        bool Accepted;
        QString Stored;
    };
    // Outer spaces are trimmed while those around the commas stay, and a negative number is
    // accepted. An empty text is allowed too. A wrong separator, letters and an empty part between
    // commas are refused, and then the stored "1" has to remain.
    const TCase cases[] = {
        {QStringLiteral(" 30, 15 ,-5 "), true, QStringLiteral("30, 15 ,-5")},
        {QStringLiteral(""), true, QStringLiteral("")},
        {QStringLiteral("30;15"), false, QStringLiteral("1")},
        {QStringLiteral("abc"), false, QStringLiteral("1")},
        {QStringLiteral("30,,5"), false, QStringLiteral("1")},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Typed.toStdString());
        // Puts the reminder back to "1", so that each case starts from the same stored value.
        StoreValidity(QStringLiteral("1"));
        // Errors pile up over the rounds, and the refused cases compare the whole list with one
        // message.
        Messages.Errors.clear();
        // A refused save keeps the wizard for a second step; an accepted one closes it.
        const TNextWizard *wizard = nullptr;
        // The steps are built before the wizard script that takes them, so they reach it through
        // the pointer. It is filled in below, before EditLPCParameter runs the first step.
        QList<TModalScript::TStep> steps{[&]() {
            Control<QLineEdit>(*wizard, "edCardExpireDaysReminder")->setText(c.Typed);
            Save(*wizard);
        }};
        if (!c.Accepted)
            steps.append([&]() {
                // Still open: the refusal was said and nothing was written.
                EXPECT_EQ(Messages.Errors,
                          QStringList{"Pole może być puste lub wypełnione liczbami rozdzielone przecinkiem"});
                EXPECT_EQ(Saves(), 0);
                Cancel(*wizard);
            });
        const TNextWizard next(steps);
        // Has to come before the call on the next line, whose steps dereference the pointer.
        wizard = &next;
        EXPECT_EQ(EditLPCParameter(TLPCCityCardValidDateParameters::ID), c.Accepted);
        EXPECT_EQ(Saves(), c.Accepted ? 1 : 0);
        EXPECT_EQ(Stored<TLPCCityCardValidDateParameters>()->CardExpireDaysReminder(), c.Stored);
    }
}

TEST_F(CardValidityEditor, ARuleForAReductionNoLongerOfferedOpensAsNieDotyczy)
{
    // Reduction 9 has expired, so the first rule refers to something the list does not contain.
    StoreValidity(QString(), QStringLiteral("9"));
    TNextWizard next({[&]() {
        auto *first = Control<QComboBox>(next, "cbxReduction1");
        ASSERT_NE(first, nullptr);
        // The current reductions only, in the server's order, after "nie dotyczy".
        ASSERT_EQ(first->count(), 3);
        // Reduction 7 comes before 5, so the entries are not in the order of their ids or of their
        // creation.
        EXPECT_EQ(first->itemText(1), "Ulga seniora");
        EXPECT_EQ(first->itemText(2), "Ulga szkolna");
        EXPECT_EQ(first->currentText(), "nie dotyczy");
        // A rule without a reduction has nothing to apply to, so its three kinds of date and the
        // date itself are disabled.
        for (const char *name : {"rReduction1DateType1", "rReduction1DateType2", "rReduction1DateType3"})
            EXPECT_FALSE(Control<QRadioButton>(next, name)->isEnabled()) << name;
        EXPECT_FALSE(Control<TDateTimePicker>(next, "dtpReduction1ValidToDate")->isEnabled());
        // The second rule points to a reduction still offered, so it opens with its stored type 3
        // and can be edited.
        EXPECT_EQ(Control<QComboBox>(next, "cbxReduction2")->currentText(), "Ulga seniora");
        EXPECT_TRUE(Control<QRadioButton>(next, "rReduction2DateType3")->isChecked());
        EXPECT_TRUE(Control<QRadioButton>(next, "rReduction2DateType1")->isEnabled());
        // The general rule: months, so the date is off; "bezterminowo" turns both off.
        EXPECT_TRUE(Control<QSpinBox>(next, "seValidPerMonth")->isEnabled());
        EXPECT_FALSE(Control<TDateTimePicker>(next, "dtpValidToDate")->isEnabled());
        Control<QRadioButton>(next, "rbDateType3")->click();
        EXPECT_FALSE(Control<QSpinBox>(next, "seValidPerMonth")->isEnabled());
        // Goes back to the months, so type 2 is what has to be saved after the detour through
        // "bezterminowo".
        Control<QRadioButton>(next, "rbDateType2")->click();
        Save(next);
    }});
    EXPECT_TRUE(EditLPCParameter(TLPCCityCardValidDateParameters::ID));
    const auto stored = Stored<TLPCCityCardValidDateParameters>();
    // Saving replaces the expired 9 with 0. The index counts from zero while the item names count
    // from one, so ReductionID(1) is Reduction2_ID.
    EXPECT_EQ(stored->ReductionID(0), 0);
    EXPECT_EQ(stored->ReductionID(1), 7);
    EXPECT_EQ(stored->ReductionDateType(1), 3);
    EXPECT_EQ(stored->DateType(), 2);
    // An unset end date is offered as today and written so.
    EXPECT_EQ(stored->ValidToDate().DatePart(), Date().DatePart());
    // Items not shown are written back as read.
    EXPECT_EQ(stored->MifareLayout(), 2);
    EXPECT_FALSE(stored->AutoSendMailOnPrintCard());
    EXPECT_EQ(stored->PrintCardAndConfirmation(), 1);
    EXPECT_EQ(stored->RatioHeigth(), 45);
}

TEST_F(CardValidityEditor, FreeBarCodesAreCountedOnTheServerWhileAutomaticCodesAreOn)
{
    for (const char *code : {"A1", "A2", "A3"})
        server::putCardBarcode(Harness.Server(), QString::fromLatin1(code), false);
    // This code is marked as used and must be left out of the count, which stays at 3 and not 4.
    server::putCardBarcode(Harness.Server(), QStringLiteral("B1"), true);
    StoreValidity(QString(), QStringLiteral("0"), QStringLiteral("1"));
    TNextWizard next({[&]() {
        auto *count = Control<QLabel>(next, "lbBarcodeFreeCount");
        auto *automatic = Control<QCheckBox>(next, "chkAutoBarCode");
        EXPECT_EQ(count->text(), "( 3 wolnych kodów )");
        // Turning automatic codes off empties the label instead of leaving an old number in it.
        automatic->click();
        EXPECT_EQ(count->text(), QString());
        // Added while the box is off, so the 4 below can appear only if ticking asks the server
        // again rather than repeating the first answer.
        server::putCardBarcode(Harness.Server(), QStringLiteral("A4"), false);
        automatic->click();
        EXPECT_EQ(count->text(), "( 4 wolnych kodów )");
        Cancel(next);
    }});
    EXPECT_FALSE(EditLPCParameter(TLPCCityCardValidDateParameters::ID));
    // One request came from opening the editor and one from ticking the box again; unticking it
    // asked for nothing.
    EXPECT_EQ(Requests(QStringLiteral("StoredFunc")).size(), 2);
}

} // namespace
