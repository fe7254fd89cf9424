// The date picker of the rows of long lists, whose date field is made only when it is shown, and
// the icons every button and row shares.
#include "ui/lists/FrameGlossaryBaseToolColumn.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlChanges.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/DeferredIcon.h"
#include "ui/widgets/IconTable.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

#include <gtest/gtest.h>

namespace {

// Exercises a date picker whose inner QDateTimeEdit can be made late, and the icons that buttons
// and rows share. The fixture puts such a picker in a window that is not yet shown and collects
// what its watchers hear, so each test can set values first and then bring the field into being by
// showing the window or by reading the value. Further tests compare this with an ordinary picker,
// whose field exists from the start, in the changes reported and in the Tab order. The last test
// compares icon cache keys, which are equal when two icons share the same data.
TDateTime Day(int aYear, int aMonth, int aDay)
{
    return TDateTime::FromQDateTime(QDateTime(QDate(aYear, aMonth, aDay), QTime(0, 0)));
}

// A window holding one picker made when shown, with every change its watchers hear.
class TPickerMadeWhenShown : public ::testing::Test
{
protected:
    // The picker is made without a parent. Adding it to the layout installed on Window reparents
    // it, so Window deletes it and the raw pointer stays valid as long as the fixture.
    TPickerMadeWhenShown() : Picker(TDateTimePicker::MadeWhenShown())
    {
        Picker->setObjectName(QStringLiteral("dtStartDate"));
        (new QVBoxLayout(&Window))->addWidget(Picker);
        WatchControlChanges(Window, [this](QObject *aControl) { Changes << aControl; });
    }

    QWidget Window;
    TDateTimePicker *Picker;
    QList<QObject *> Changes;
};

TEST_F(TPickerMadeWhenShown, KeepsItsValueAndFormatUntilShownAndTheFieldStartsWithThem)
{
    Picker->SetFormat(QStringLiteral("yyyy-MM-dd"));
    Picker->SetShowCheckbox(true);
    Picker->SetChecked(false);
    Picker->SetDateTime(Day(2024, 2, 29));
    // None of the four setters above may make the field. DateTime() is not read here, because
    // reading it would make the field and spoil the check.
    ASSERT_TRUE(Picker->EditPending());
    EXPECT_TRUE(Window.findChildren<QDateTimeEdit *>().isEmpty());
    EXPECT_EQ(Picker->Format(), QStringLiteral("yyyy-MM-dd"));

    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    ASSERT_FALSE(Picker->EditPending());
    QDateTimeEdit *edit = Window.findChild<QDateTimeEdit *>();
    ASSERT_TRUE(edit);
    EXPECT_TRUE(edit->isVisible());
    EXPECT_GT(edit->width(), 0) << "laid out with the picker";
    EXPECT_EQ(edit->date(), QDate(2024, 2, 29));
    EXPECT_EQ(edit->displayFormat(), QStringLiteral("yyyy-MM-dd"));
    EXPECT_FALSE(edit->isEnabled()) << "unchecked: no value to edit";
    // Unchecking disables the field but does not clear the date: the picker still returns 29
    // February 2024.
    EXPECT_EQ(Picker->DateTime().Value(), Day(2024, 2, 29).Value());
    EXPECT_EQ(Picker->focusProxy(), edit);
}

TEST_F(TPickerMadeWhenShown, ReadingItsValueMakesTheFieldWithoutShowingIt)
{
    Picker->SetDateTime(Day(1999, 12, 31));
    // This read is what makes the field, although the window was never shown; the value set
    // earlier must survive the step.
    EXPECT_EQ(Picker->DateTime().Value(), Day(1999, 12, 31).Value());
    EXPECT_FALSE(Picker->EditPending());
    // From here on the setter has a real field to write to, so the new date must appear in the
    // field itself.
    Picker->SetDateTime(Day(2001, 1, 2));
    EXPECT_EQ(Picker->Edit()->date(), QDate(2001, 1, 2));
}

TEST_F(TPickerMadeWhenShown, WatchersHearEachChangeOnceBeforeAndAfterTheFieldIsMade)
{
    Picker->SetDateTime(Day(2020, 5, 1));
    Picker->SetDateTime(Day(2020, 5, 1));
    EXPECT_EQ(Changes, QList<QObject *>{Picker}) << "a value set again is no change";

    // Emptied so that whatever is heard next can come only from showing the window.
    Changes.clear();
    Window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window));
    EXPECT_TRUE(Changes.isEmpty()) << "making the field changes nothing";
    // An edit made in the field is still reported as a change of the picker, so watchers see the
    // same sender before and after the field exists.
    Picker->Edit()->setDate(QDate(2020, 6, 1));
    EXPECT_EQ(Changes, QList<QObject *>{Picker});
}

TEST(TDateTimePicker, AnOrdinaryPickerHasItsFieldAtOnceAndItsWatchersFollowTheField)
{
    QWidget window;
    auto *picker = new TDateTimePicker(&window);
    EXPECT_FALSE(picker->EditPending());
    QList<QObject *> changes;
    WatchControlChanges(window, [&changes](QObject *aControl) { changes << aControl; });
    picker->SetDateTime(Day(2010, 3, 4));
    // Here the reported sender is the inner field, unlike a picker made when shown, which reports
    // itself.
    EXPECT_EQ(changes, QList<QObject *>{picker->Edit()});
}

TEST(TDateTimePicker, TabReachesTheFieldAfterTheCheckBoxWhenEverItIsMade)
{
    // The same form with an ordinary picker and with one made when shown: Tab stops alike.
    QStringList orders[2];
    for (const bool whenShown : {false, true}) {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *before = new QLineEdit;
        before->setObjectName(QStringLiteral("before"));
        layout->addWidget(before);
        TDateTimePicker *picker = whenShown ? TDateTimePicker::MadeWhenShown() : new TDateTimePicker;
        picker->SetShowCheckbox(true);
        layout->addWidget(picker);
        auto *after = new QLineEdit;
        after->setObjectName(QStringLiteral("after"));
        layout->addWidget(after);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        ASSERT_FALSE(picker->EditPending());
        // The field can be named only now: for the late picker it did not exist before the window
        // was shown.
        picker->Edit()->setObjectName(QStringLiteral("field"));
        window.findChild<QCheckBox *>()->setObjectName(QStringLiteral("check"));
        QStringList &order = orders[whenShown ? 1 : 0];
        // The focus chain is circular, so a missing stop would bring "before" round again and fail
        // the comparison instead of looping forever. The parent test skips the line edit inside
        // the date field, which would otherwise count as a further stop.
        for (QWidget *stop = before; order.size() < 4; stop = stop->nextInFocusChain())
            if ((stop->focusPolicy() & Qt::TabFocus) && stop->parentWidget() != picker->Edit())
                order << stop->objectName();
    }
    EXPECT_EQ(orders[0], (QStringList{"before", "check", "field", "after"}));
    EXPECT_EQ(orders[1], orders[0]);
}

TEST(SharedIcons, ButtonsOfOneImageAndRowsOfOnePictureShareOneIcon)
{
    QToolButton first;
    QToolButton second;
    TGlossaryToolColumn::SetButtonImage(first, ggInsert);
    TGlossaryToolColumn::SetButtonImage(second, ggInsert);
    // QIcon gives separately built icons different cache keys, so equal keys mean that both
    // buttons hold one icon rather than two alike.
    EXPECT_EQ(first.icon().cacheKey(), second.icon().cacheKey());
    EXPECT_FALSE(first.icon().pixmap(24, QIcon::Disabled).isNull());
    QToolButton other;
    TGlossaryToolColumn::SetButtonImage(other, ggDelete);
    EXPECT_NE(other.icon().cacheKey(), first.icon().cacheKey());

    const QString clip = QStringLiteral(":/icons/tango/16x16/status/mail-attachment.png");
    const QIcon row1 = ResourceIcon(clip);
    const QIcon row2 = ResourceIcon(clip);
    EXPECT_EQ(row1.cacheKey(), row2.cacheKey());
    EXPECT_FALSE(row1.pixmap(16).isNull());
    EXPECT_NE(ResourceIcon(QStringLiteral(":/icons/tango/16x16/actions/process-stop.png")).cacheKey(), row1.cacheKey());
}

} // namespace
