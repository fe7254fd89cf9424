/*
 * Builds a scrolling column of coloured panels whose checkable buttons stand in for QActions.
 * AddCategory makes a panel and answers the index that AddButton and the category getters take.
 * One exclusive group spans the panels, so checking a button in one category unchecks the button
 * in another. Each button carries its action in the "categoryAction" property, the way back from a
 * button to its action for the selection and listing methods. A click triggers the action, while
 * selection from code only moves the check mark.
 */
#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QButtonGroup>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Members are initialised in the order the class declares them, so FContent exists by the time
// FLayout is built on it.
TCategoryButtons::TCategoryButtons(QWidget *aParent)
    : QScrollArea(aParent), FContent(new QWidget), FLayout(new QVBoxLayout(FContent)), FGroup(new QButtonGroup(this))
{
    FGroup->setExclusive(true);
    FLayout->setContentsMargins(2, 2, 2, 2);
    FLayout->setSpacing(4);
    // This stretch must stay the last item: AddCategory inserts at count() - 1. With the stretch
    // alone the count is 1, so the first panel goes to position 0, the next to 1.
    FLayout->addStretch(1);
    setWidget(FContent);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setFixedWidth(ColumnWidth);
}

// After this, indices start again at 0, and those handed out earlier no longer hold.
void TCategoryButtons::Clear()
{
    for (const TCategory &category : FCategories) {
        for (const QPointer<QPushButton> &button : category.ButtonList)
            if (button)
                FGroup->removeButton(button);
        // The frame is the parent of its caption, layouts and buttons, so they go with it, and
        // FLayout drops its item. The buttons must have left the group before this line, while
        // their pointers are still set.
        delete category.Panel;
    }
    FCategories.clear();
}

int TCategoryButtons::AddCategory(const QString &aCaption, const QColor &aColour)
{
    TCategory category;
    category.Caption = aCaption;
    category.Colour = aColour;
    category.Panel = new QFrame(FContent);
    category.Panel->setObjectName(QStringLiteral("category%1").arg(FCategories.size()));
    // A child widget does not paint its own background by default; without this the category's
    // colour would not show.
    category.Panel->setAutoFillBackground(true);
    QPalette palette = category.Panel->palette();
    palette.setColor(QPalette::Window, aColour);
    palette.setColor(QPalette::Button, aColour.lighter(108));
    palette.setColor(QPalette::WindowText, Qt::black);
    palette.setColor(QPalette::ButtonText, Qt::black);
    category.Panel->setPalette(palette);
    auto *layout = new QVBoxLayout(category.Panel);
    layout->setContentsMargins(4, 4, 4, 6);
    layout->setSpacing(2);
    auto *caption = new QLabel(aCaption, category.Panel);
    caption->setObjectName(QStringLiteral("lblCategoryCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    layout->addWidget(caption);
    // Made without a parent; addLayout below hands it to the panel's layout, so it ends with the
    // panel.
    category.Buttons = new QVBoxLayout;
    category.Buttons->setSpacing(1);
    layout->addLayout(category.Buttons);
    // Before the closing stretch, so the categories stay at the top.
    FLayout->insertWidget(FLayout->count() - 1, category.Panel);
    FCategories.push_back(std::move(category));
    return static_cast<int>(FCategories.size()) - 1;
}

// at() throws std::out_of_range for an unknown index, a negative one included, since the cast
// turns it into a huge number. aAction is read at once and must not be null.
QPushButton *TCategoryButtons::AddButton(int aCategory, QAction *aAction)
{
    TCategory &category = FCategories.at(static_cast<std::size_t>(aCategory));
    auto *button = new QPushButton(aAction->icon(), aAction->text(), category.Panel);
    button->setObjectName(aAction->objectName() + QStringLiteral("Button"));
    button->setToolTip(aAction->toolTip());
    button->setFlat(true);
    button->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 3px 8px; }"
                                         "QPushButton:checked { font-weight: bold; }"));
    button->setCheckable(true);
    button->setEnabled(aAction->isEnabled());
    button->setVisible(aAction->isVisible());
    // Stored as QObject *, and it must be read back as that same type, then cast to QAction.
    button->setProperty("categoryAction", QVariant::fromValue(static_cast<QObject *>(aAction)));
    FGroup->addButton(button);
    // With the button as context, the connection ends when Clear() deletes the button, though the
    // action lives on.
    connect(aAction, &QAction::changed, button, [button, aAction]() {
        button->setText(aAction->text());
        button->setEnabled(aAction->isEnabled());
        button->setVisible(aAction->isVisible());
    });
    // Hangs on clicked, which setChecked() does not emit; that is why SelectAction and SelectFirst
    // change the selection without running anything.
    connect(button, &QPushButton::clicked, aAction, [aAction]() { aAction->trigger(); });
    category.Buttons->addWidget(button);
    category.ButtonList.emplace_back(button);
    return button;
}

QString TCategoryButtons::CategoryCaption(int aCategory) const
{
    return FCategories.at(static_cast<std::size_t>(aCategory)).Caption;
}

QColor TCategoryButtons::CategoryColour(int aCategory) const
{
    return FCategories.at(static_cast<std::size_t>(aCategory)).Colour;
}

std::vector<QAction *> TCategoryButtons::CategoryActions(int aCategory) const
{
    std::vector<QAction *> actions;
    for (const QPointer<QPushButton> &button : FCategories.at(static_cast<std::size_t>(aCategory)).ButtonList)
        if (button)
            actions.push_back(qobject_cast<QAction *>(button->property("categoryAction").value<QObject *>()));
    return actions;
}

QAction *TCategoryButtons::SelectedAction() const
{
    const QAbstractButton *button = FGroup->checkedButton();
    return button ? qobject_cast<QAction *>(button->property("categoryAction").value<QObject *>()) : nullptr;
}

// The loop does not stop at a match: if two buttons share aAction, each is checked in turn and the
// group leaves the later one selected.
void TCategoryButtons::SelectAction(const QAction *aAction)
{
    for (QAbstractButton *button : FGroup->buttons())
        if (button->property("categoryAction").value<QObject *>() == aAction)
            button->setChecked(true);
}

void TCategoryButtons::SelectFirst()
{
    // Categories without a living button are passed over: if category 0 is empty and category 1
    // has buttons, the first of category 1 is selected.
    for (const TCategory &category : FCategories)
        for (const QPointer<QPushButton> &button : category.ButtonList)
            if (button) {
                button->setChecked(true);
                return;
            }
}
