// Editor frames: read-only colours, required fields, clearing, marks and the window size rule.
#include "core/util/FormatSettings.h"
#include "tests/ui/TestCardFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlErrorFrame.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>

#include "platform/exceptions/Exceptions.h"

#include <gtest/gtest.h>

namespace {

// Reads the two palette roles that the colour scheme sets: Text as the font, Base as the
// background.
TColourPair ColoursOf(const QWidget *aControl)
{
    return {aControl->palette().color(QPalette::Text), aControl->palette().color(QPalette::Base)};
}

// A failure is reported at the lines in here and not at the caller, so the object name is added to
// tell which control had the wrong colours.
void ExpectPair(const QWidget *aControl, const TColourPair &aPair)
{
    EXPECT_EQ(ColoursOf(aControl).Font, aPair.Font) << aControl->objectName().toStdString();
    EXPECT_EQ(ColoursOf(aControl).Background, aPair.Background) << aControl->objectName().toStdString();
}

TEST(EditorFrame, ReadOnlyControlsTakeTheReadOnlyPairAndEditableComboBoxesAndRequiredFieldsBlackOnMoneyGreen)
{
    const TEditorColourScheme &colours = EditorColourScheme();
    // The expected pair is written out here, 192, 220, 192 behind black, so a change of the scheme
    // itself is noticed and not just compared with itself.
    const TColourPair moneyGreen{QColor(Qt::black), QColor(0xC0, 0xDC, 0xC0)};
    EXPECT_EQ(colours.Required.Font, moneyGreen.Font);
    EXPECT_EQ(colours.Required.Background, moneyGreen.Background);
    // If both modes had the same background, the checks below could not tell a read-only control
    // from an editable one.
    EXPECT_NE(colours.Pair(true).Background, colours.Pair(false).Background);

    TTestCardFrame frame;
    frame.SetReadOnlyToControls(true);
    for (const QLineEdit *edit : {frame.edName, frame.edCode}) {
        EXPECT_TRUE(edit->isReadOnly());
        ExpectPair(edit, colours.Pair(true));
    }
    // QComboBox has no read-only state as a line edit has, so the walk disables it instead.
    EXPECT_FALSE(frame.cbKind->isEnabled());
    ExpectPair(frame.cbKind, colours.Pair(true));
    EXPECT_FALSE(frame.lblName->isEnabled());
    // The walk reaches controls on all pages without switching the page the user is on.
    EXPECT_EQ(frame.Tabs->currentIndex(), 0);

    frame.SetReadOnlyToControls(false);
    EXPECT_FALSE(frame.edName->isReadOnly());
    ExpectPair(frame.edName, colours.Pair(false));
    EXPECT_TRUE(frame.cbKind->isEnabled());
    // The combo box turns green by being editable, before any tag is set or any required field
    // marked.
    ExpectPair(frame.cbKind, moneyGreen);
    EXPECT_TRUE(frame.lblName->isEnabled());

    SetControlTag(frame.edCode, 4);
    // Only controls carrying the given tag are marked: edCode with 4 turns green, edName without
    // it keeps the normal pair.
    frame.MarkRequiredControls(4);
    ExpectPair(frame.edCode, moneyGreen);
    ExpectPair(frame.edName, colours.Pair(false));
}

TEST(EditorFrame, ATagLimitsTheReadOnlyWalkToItsControlsButLabelsFollowAlways)
{
    TTestCardFrame frame;
    SetControlTag(frame.edCode, 7);
    // With 7 as the limit only edCode is locked. The untagged name and combo box stay usable,
    // while the label is disabled without having a tag.
    frame.SetReadOnlyToControls(true, nullptr, 7);
    EXPECT_TRUE(frame.edCode->isReadOnly());
    EXPECT_FALSE(frame.edName->isReadOnly());
    EXPECT_TRUE(frame.cbKind->isEnabled());
    EXPECT_FALSE(frame.lblName->isEnabled());
}

// Every kind of control, tagged RequiredTag and not, on a tab page, in a group box, in a nested tab
// widget, and in a container the required marks never look into (a button box) with a tab widget of
// its own inside.
constexpr int RequiredTag = 5;

void AddEveryKindOfControl(TTestCardFrame &aFrame)
{
    // Makes 11 kinds of control twice for a parent, first tagged and then untagged, 22 in all.
    // With the six parents below that gives 132 controls. Each parent owns what is made in it, so
    // nothing needs deleting here.
    const auto controls = [](QWidget *aParent) {
        for (const bool tagged : {true, false}) {
            const QList<QWidget *> made = {
                new QLineEdit(aParent),       new QComboBox(aParent),      new QCheckBox(aParent),
                new TDateTimePicker(aParent), new QSpinBox(aParent),       new QDoubleSpinBox(aParent),
                new QRadioButton(aParent),    new QPlainTextEdit(aParent), new QTreeWidget(aParent),
                new QLabel(aParent),          new QToolButton(aParent)};
            for (QWidget *control : made)
                if (tagged)
                    SetControlTag(control, RequiredTag);
        }
    };
    // The first page is used, while the frame's own name field sits on the second, so the walks
    // have work on both.
    QWidget *page = aFrame.Tabs->widget(0);
    controls(page);
    auto *group = new QGroupBox(page);
    controls(group);
    auto *nested = new QTabWidget(group);
    // A nested tab widget inside a group box checks that the walks go down more than one level;
    // the tab widget takes ownership of the pages.
    nested->addTab(new QWidget, QStringLiteral("a"));
    nested->addTab(new QWidget, QStringLiteral("b"));
    controls(nested->widget(0));
    controls(nested->widget(1));
    auto *unmarked = new QDialogButtonBox(page);
    controls(unmarked);
    auto *inner = new QTabWidget(unmarked);
    inner->addTab(new QWidget, QStringLiteral("c"));
    controls(inner->widget(0));
}

// What the walks leave on each control, in the order the controls were made.
QStringList ControlStates(const TTestCardFrame &aFrame)
{
    QStringList states;
    // The search is recursive and also returns inner parts, such as the edit inside a spin box.
    // Two frames built by the same calls list their controls in the same order, so equal positions
    // mean matching controls.
    for (const QWidget *control : aFrame.findChildren<QWidget *>()) {
        const QPalette &palette = control->palette();
        QString state = QLatin1String(control->metaObject()->className());
        for (const QPalette::ColorRole role :
             {QPalette::Text, QPalette::WindowText, QPalette::ButtonText, QPalette::Base})
            state += QLatin1Char(' ') + palette.color(role).name();
        // The mask and the attribute tell a colour set on the control itself from one inherited
        // from its parent; the two can look the same and still behave differently when the parent
        // changes.
        state += QStringLiteral(" set=%1 mask=%2 enabled=%3")
                     .arg(control->testAttribute(Qt::WA_SetPalette))
                     .arg(palette.resolveMask())
                     .arg(control->isEnabled());
        if (const auto *edit = qobject_cast<const QLineEdit *>(control))
            state += QStringLiteral(" ro=%1").arg(edit->isReadOnly());
        if (const auto *memo = qobject_cast<const QPlainTextEdit *>(control))
            state += QStringLiteral(" ro=%1").arg(memo->isReadOnly());
        // Covers the tree widgets, whose editing is governed by triggers and not by a read-only
        // flag.
        if (const auto *view = qobject_cast<const QAbstractItemView *>(control))
            state += QStringLiteral(" triggers=%1").arg(view->editTriggers().toInt());
        if (const auto *tabs = qobject_cast<const QTabWidget *>(control))
            state += QStringLiteral(" page=%1").arg(tabs->currentIndex());
        states.append(state);
    }
    return states;
}

TEST(EditorFrame, TheOneWalkForReadOnlyAndRequiredLeavesWhatTheTwoWalksLeave)
{
    // The two loops give all four changes of mode, including the ones that keep the mode, since a
    // walk may depend on what an earlier one left behind.
    for (const bool before : {false, true}) {
        for (const bool readOnly : {false, true}) {
            SCOPED_TRACE(QStringLiteral("from %1 to %2").arg(before).arg(readOnly).toStdString());
            TTestCardFrame twoWalks;
            TTestCardFrame oneWalk;
            for (TTestCardFrame *frame : {&twoWalks, &oneWalk}) {
                AddEveryKindOfControl(*frame);
                SetControlTag(frame->edName, RequiredTag);
                frame->SetReadOnlyToControls(before);
                // Moves off the default page, so that a walk switching pages would show in the
                // recorded states.
                frame->Tabs->setCurrentIndex(1);
            }
            twoWalks.SetReadOnlyToControls(readOnly);
            // Required marks belong to editable frames only; the single walk is told the mode and
            // has to make the same choice itself.
            if (!readOnly)
                twoWalks.MarkRequiredControls(RequiredTag);
            oneWalk.SetReadOnlyAndMarkRequired(readOnly, RequiredTag);
            const QStringList expected = ControlStates(twoWalks);
            const QStringList states = ControlStates(oneWalk);
            // Stops here if the lists differ in length, which keeps at(i) in range for both.
            ASSERT_EQ(states.size(), expected.size());
            for (qsizetype i = 0; i < states.size(); ++i)
                EXPECT_EQ(states.at(i), expected.at(i)) << "control " << i;
            // The required colours reached the tagged edit on the second tab, never the read-only.
            const TColourPair &name = readOnly ? EditorColourScheme().Pair(true) : EditorColourScheme().Required;
            ExpectPair(oneWalk.edName, name);
        }
    }
}

TEST(EditorFrame, ClearingEmptiesEditsAndPicksTheFirstComboEntry)
{
    TTestCardFrame frame;
    frame.edName->setText(QStringLiteral("x"));
    frame.edCode->setText(QStringLiteral("y"));
    // The second entry is chosen so that index 0 afterwards is the result of clearing and not the
    // starting state.
    frame.cbKind->setCurrentIndex(1);
    auto *picker = new TDateTimePicker(frame.Tabs->widget(0));
    picker->SetShowCheckbox(true);
    picker->SetChecked(true);
    frame.ClearEditorControls();
    EXPECT_EQ(frame.edName->text(), QString());
    EXPECT_EQ(frame.edCode->text(), QString());
    EXPECT_EQ(frame.cbKind->currentIndex(), 0);
    EXPECT_FALSE(picker->Checked());
    // A picker with its box unchecked reads as the empty date.
    EXPECT_EQ(TframeBaseEditor::GetDateTimePicker(picker), TDateTime());

    // The time is dropped on the way: 14:30 on 6 May 2024 goes in, and the bare date comes out.
    TframeBaseEditor::SetDateTimePicker(picker, TDateTime::EncodeDateTime(2024, 5, 6, 14, 30, 0, 0), false);
    EXPECT_EQ(TframeBaseEditor::GetDateTimePicker(picker), TDateTime::EncodeDate(2024, 5, 6));
}

TEST(EditorFrame, ValidationMarksOnlyWhileInvalidAndKeepTheControlsOwnHint)
{
    TTestCardFrame frame;
    frame.show();
    // The control's own hint is set before any mark; it has to come back once the field is valid,
    // as checked below.
    frame.edName->setToolTip(QStringLiteral("Imię i nazwisko"));
    EXPECT_FALSE(frame.Validate());
    const TErrorFrame *mark = frame.Errors().GetItem(frame.edName);
    EXPECT_TRUE(mark->Visible());
    EXPECT_EQ(frame.Tabs->currentIndex(), 1);
    // Showing a mark again keeps the control's own hint for later.
    frame.SetControlValid(frame.edName, false);
    EXPECT_EQ(frame.edName->toolTip(), TTestCardFrame::NameMessage);

    frame.edName->setText(QStringLiteral("Jan"));
    EXPECT_TRUE(frame.Validate());
    // The mark found earlier is hidden but stays in the list, so the pointer to it is still good
    // and the mark can be shown again.
    EXPECT_FALSE(mark->Visible());
    EXPECT_TRUE(mark->Frame()->isHidden());
    EXPECT_EQ(frame.edName->toolTip(), "Imię i nazwisko");

    // A frame without checks of its own counts as valid.
    TframeBaseEditorEx empty;
    EXPECT_TRUE(empty.Validate());
}

TEST(EditorFrame, AMarkNeedsAControlWithAParent)
{
    QLineEdit alone;
    TErrorFrameList marks;
    try {
        // A mark is a frame placed around the control inside the control's parent, so a control
        // without one cannot be marked, and Add throws.
        marks.Add(&alone, QStringLiteral("x|y|0"));
        ADD_FAILURE() << "no exception";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), "Control not have parent");
    }
}

TEST(EditorWindowSize, ResizeWindowKeepsTheWindowOnTheScreen)
{
    TfrmBaseEditor editor;
    // The expected sizes below hold for this screen only, so the test stops on any other.
    ASSERT_EQ(editor.screen()->size(), QSize(1920, 1080));
    // The width is limited to the full 1920, the height to 1020, which is 60 less than the
    // screen's 1080. Each is cut separately: 2000 x 800 becomes 1920 x 800, and 1000 x 1200
    // becomes 1000 x 1020.
    const struct
    {
        QSize Asked;
        QSize Given;
    } cases[] = {
        {{2000, 2000}, {1920, 1020}},
        {{2000, 800}, {1920, 800}},
        {{800, 600}, {800, 600}},
        {{1000, 1200}, {1000, 1020}},
    };
    // One window takes all the sizes in turn, so a size cut earlier must not limit the next
    // request.
    for (const auto &c : cases) {
        editor.ResizeWindow(c.Asked.width(), c.Asked.height());
        EXPECT_EQ(editor.size(), c.Given) << c.Asked.width() << "x" << c.Asked.height();
    }
}

TEST(EditorWindowMessages, TheListShowsWhileItHasRowsAndRemovesByTag)
{
    TfrmBaseEditor editor;
    auto *panel = editor.findChild<QWidget *>(QStringLiteral("pMessage"));
    EXPECT_TRUE(panel->isHidden());
    // Only the addresses of these two variables matter: they serve as tags for who added a
    // message, and their values are not used.
    int mine = 0;
    int other = 0;
    editor.MessageAdd(vqmtWarning, QStringLiteral("a"), &mine);
    editor.MessageInsert(0, vqmtError, QStringLiteral("b"), &other);
    editor.MessageAdd(vqmtWarning, QStringLiteral("c"), &mine);
    EXPECT_FALSE(panel->isHidden());
    EXPECT_EQ(editor.MessageCount(vqmtWarning), 2);
    EXPECT_EQ(editor.MessageCount(vqmtError), 1);
    // Removes both messages of that tag at once, although the other one was inserted before them.
    // Three become one, and the panel stays as long as a row is left.
    editor.MessageRemove(&mine);
    EXPECT_EQ(editor.MessageCount(), 1);
    EXPECT_FALSE(panel->isHidden());
    editor.MessageRemove(&other);
    EXPECT_TRUE(panel->isHidden());
    // Added without a tag, so it is removed by clearing the whole list.
    editor.MessageAdd(vqmtInformation, QStringLiteral("d"));
    editor.MessagesClear();
    EXPECT_EQ(editor.MessageCount(), 0);
    EXPECT_TRUE(panel->isHidden());
}

TEST(EditorWindowTitle, CustomTitleButtonTakesTheTwoStateGlyphAndHidesWithNumberZero)
{
    TfrmBaseEditor editor;
    auto *button = editor.findChild<QToolButton *>(QStringLiteral("CustomTitleButton1"));
    int clicks = 0;
    editor.SetCustomTitleButton(
        1, ggRefresh, [&]() { ++clicks; }, QStringLiteral("Odśwież"));
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->toolTip(), "Odśwież");
    EXPECT_FALSE(button->icon().isNull());
    button->click();
    EXPECT_EQ(clicks, 1);
    // Number 0 stands for no button, so the one set above is hidden, and no handler is needed.
    editor.SetCustomTitleButton(0, 0, nullptr, QString());
    EXPECT_TRUE(button->isHidden());
}

// A date picker made once the log-on has set the program's date format (a row added to an open
// editor, a dialog of its own) shows dates in it, as the lists do; before, with dots.
TEST(DatePickerFormat, APickerShowsTheProgramsDateFormat)
{
    // A reference to settings shared by the whole program, so the copies below are needed to put
    // them back for later tests.
    TFormatSettings &settings = FormatSettings();
    const TFormatSettings saved = settings;
    const QString savedDisplay = DateDisplayFormat();
    const TDateTime day = TDateTime::EncodeDate(2024, 5, 6);
    // In the format "/" stands for the separator: "yyyy/mm/dd" with '-' shows 2024-05-06. The
    // first row has that same format but an empty display format, and still shows 06.05.2024. Day
    // 6 and month 5 differ, so a wrong order would be seen.
    const struct
    {
        const char *Display; // empty: before the log-on
        const char *Format;
        char Separator;
        const char *Shown;
    } cases[] = {
        {"", "yyyy/mm/dd", '-', "06.05.2024"},
        {"yyyy-mm-dd", "yyyy/mm/dd", '-', "2024-05-06"},
        {"dd/mm/yyyy", "dd/mm/yyyy", '/', "06/05/2024"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Shown);
        settings.ShortDateFormat = QString::fromLatin1(c.Format);
        settings.DateSeparator = QLatin1Char(c.Separator);
        SetDateDisplayFormat(QString::fromLatin1(c.Display));
        // Made anew in each round and only after the formats are set, because the picker takes its
        // format when it is made.
        TDateTimePicker picker(nullptr, dtkDate);
        TframeBaseEditor::SetDateTimePicker(&picker, day, false);
        const auto *edit = picker.findChild<QDateTimeEdit *>();
        ASSERT_NE(edit, nullptr);
        EXPECT_EQ(edit->text(), QString::fromLatin1(c.Shown));
    }
    settings = saved;
    SetDateDisplayFormat(savedDisplay);
}

} // namespace
