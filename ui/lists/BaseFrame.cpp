/*
 * Builds the shell of a list page: category buttons beside a stack of sheets, with room for a
 * panel below. Frames are put on the sheets hidden, and whoever shows a list brings up both the
 * sheet and the frame. The start-up action goes through the same actions as the buttons, so a page
 * opens as if the user had chosen its first available view.
 */
#include "ui/lists/BaseFrame.h"

#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QButtonGroup>
#include <QPushButton>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QVBoxLayout>

TframeBase::TframeBase(QWidget *aParent) : QWidget(aParent)
{
    FLayout = new QVBoxLayout(this);
    FLayout->setContentsMargins(0, 0, 0, 0);
    FLayout->setSpacing(0);
    auto *layout = new QHBoxLayout;
    layout->setSpacing(0);
    // Stretch 1 gives this row the spare height, so a panel appended below keeps to its own.
    FLayout->addLayout(layout, 1);
    catButtons = new TCategoryButtons(this);
    catButtons->setObjectName(QStringLiteral("catButtons"));
    catButtons->setFixedWidth(CategoryButtonsWidth);
    layout->addWidget(catButtons);
    pgctrlFrame = new QStackedWidget(this);
    pgctrlFrame->setObjectName(QStringLiteral("pgctrlFrame"));
    layout->addWidget(pgctrlFrame, 1);
    tsheetBase = AddSheet(QStringLiteral("tsheetBase"));
    tsheetBaseTreeView = AddSheet(QStringLiteral("tsheetBaseTreeView"));
    tsheetBaseGlossary = AddSheet(QStringLiteral("tsheetBaseGlossary"));
}

TframeBase::~TframeBase() = default;

void TframeBase::AddBottomPanel(QWidget *aPanel)
{
    aPanel->setParent(this);
    FLayout->addWidget(aPanel);
}

QWidget *TframeBase::AddSheet(const QString &aObjectName)
{
    auto *sheet = new QWidget(pgctrlFrame);
    sheet->setObjectName(aObjectName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    pgctrlFrame->addWidget(sheet);
    return sheet;
}

QWidget *TframeBase::CreateFrameInTabSheet(QWidget *aSheet, const std::function<QWidget *(QWidget *)> &aMake)
{
    QWidget *frame = aMake(aSheet);
    frame->setParent(aSheet);
    if (aSheet->layout())
        aSheet->layout()->addWidget(frame);
    // Hidden explicitly, so showing the sheet does not bring the frame up; that takes a show() on
    // the frame itself.
    frame->hide();
    return frame;
}

void TframeBase::ClearSelectedButton()
{
    // The buttons form one exclusive group, which keeps a checked button checked.
    for (QPushButton *button : catButtons->findChildren<QPushButton *>()) {
        if (!button->isChecked())
            continue;
        QButtonGroup *group = button->group();
        if (group)
            group->setExclusive(false);
        button->setChecked(false);
        if (group)
            group->setExclusive(true);
    }
}

// An index outside the categories, 0 of none included, leaves every button unchecked. Null and
// disabled actions are passed over: if the first is disabled and the second enabled, the second
// runs.
void TframeBase::ExecuteFirstAction()
{
    ClearSelectedButton();
    if (ActiveCategoryOnStartup < 0 || ActiveCategoryOnStartup >= catButtons->CategoryCount())
        return;
    for (QAction *action : catButtons->CategoryActions(ActiveCategoryOnStartup))
        if (action && action->isEnabled()) {
            action->trigger();
            catButtons->SelectAction(action);
            return;
        }
}
