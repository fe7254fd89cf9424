/*
 * Keeps named lists of actions and works out from them what the current user can press. Tag and
 * category are stored as dynamic properties of each QAction, so they can be read later from the
 * action alone. Privileges have to be applied before the view switch, the category buttons and the
 * first enabled action are worked out, since those look at the actions' enabled state.
 */
#include "shell/main/ActionManager.h"

#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "ui/widgets/CategoryButtons.h"

#include <QAction>
#include <QLocale>

namespace {

const char *const TagProperty = "actionTag";
const char *const CategoryProperty = "actionCategory";

bool SameCategory(const QString &aLeft, const QString &aRight)
{
    const QLocale locale;
    return locale.toLower(aLeft) == locale.toLower(aRight);
}

} // namespace

TActionManager::TActionManager(const QString &aName, QObject *aParent) : QObject(aParent)
{
    setObjectName(aName);
}

QAction *TActionManager::Add(const QString &aName, int aTag, const QString &aCategory, const QString &aCaption)
{
    auto *action = new QAction(aCaption, this);
    action->setObjectName(aName);
    action->setProperty(TagProperty, aTag);
    action->setProperty(CategoryProperty, aCategory);
    FActions.push_back(action);
    return action;
}

QAction *TActionManager::Find(const QString &aName) const
{
    for (QAction *action : FActions)
        if (action->objectName() == aName)
            return action;
    return nullptr;
}

int ActionTag(const QAction *aAction)
{
    // A null action and one without the property both read as 0, the tag that is not gated.
    return aAction ? aAction->property(TagProperty).toInt() : 0;
}

QString ActionCategory(const QAction *aAction)
{
    return aAction ? aAction->property(CategoryProperty).toString() : QString();
}

void EnableActionsByPrivileges(const TActionManager &AManager)
{
    const auto *user = dynamic_cast<const TUser *>(CurrentUser());
    for (QAction *action : AManager.Actions()) {
        const int tag = ActionTag(action);
        // Without a current user that is a TUser, every gated action is disabled.
        if (tag > 0)
            action->setEnabled(user && user->ActionEnabled(tag));
    }
}

void EnableViewAction(QAction *AView, const TActionManager &AManager)
{
    for (const QAction *action : AManager.Actions())
        if (action->isEnabled())
            return;
    // Reached also for an empty manager. Nothing here enables AView again.
    AView->setEnabled(false);
}

void AddActionCategory(const TActionManager &AManager, TCategoryButtons &ACategories, const QString &ACaption,
                       const QColor &AColour)
{
    std::vector<QAction *> actions;
    for (QAction *action : AManager.Actions())
        if (action->isEnabled() && SameCategory(ActionCategory(action), ACaption))
            actions.push_back(action);
    // The actions are gathered first so that a category without buttons is never added.
    if (actions.empty())
        return;
    const int category = ACategories.AddCategory(ACaption, AColour);
    for (QAction *action : actions)
        ACategories.AddButton(category, action);
}

void ExecuteFirstEnabledAction(const TActionManager &AManager)
{
    for (QAction *action : AManager.Actions())
        if (action->isEnabled()) {
            action->trigger();
            return;
        }
}

QColor ColorFromBGR(unsigned aBGR)
{
    // The lowest byte is red: 0xFF8000 gives red 0, green 128, blue 255.
    return QColor(static_cast<int>(aBGR & 0xFF), static_cast<int>((aBGR >> 8) & 0xFF),
                  static_cast<int>((aBGR >> 16) & 0xFF));
}
