#pragma once

#include <QColor>
#include <QObject>
#include <QString>

#include <vector>

class QAction;
class TCategoryButtons;

// One of the main window's action lists: the actions in order, each with its privilege tag (0:
// not gated) and its category.
class TActionManager final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TActionManager)

public:
    explicit TActionManager(const QString &aName, QObject *aParent);

    // A new action, owned by the manager, named aName (its object name).
    QAction *Add(const QString &aName, int aTag, const QString &aCategory, const QString &aCaption);
    const std::vector<QAction *> &Actions() const { return FActions; }
    // The action of that name; nullptr when none.
    QAction *Find(const QString &aName) const;

private:
    std::vector<QAction *> FActions;
};

int ActionTag(const QAction *aAction);
QString ActionCategory(const QAction *aAction);

// Every gated action (tag > 0) of the manager is enabled exactly when the current user holds its
// privilege enabled; actions with tag 0 are left alone.
void EnableActionsByPrivileges(const TActionManager &AManager);
// AView keeps its state while at least one action of AManager is enabled, else it is disabled.
void EnableViewAction(QAction *AView, const TActionManager &AManager);
// Adds the category with one button per enabled action of it (in manager order) when there is at
// least one such action; nothing otherwise. Categories compare without case.
void AddActionCategory(const TActionManager &AManager, TCategoryButtons &ACategories, const QString &ACaption,
                       const QColor &AColour);
// Runs the first enabled action of the manager, if any.
void ExecuteFirstEnabledAction(const TActionManager &AManager);

// A colour written as the platform's BGR number ($BBGGRR).
QColor ColorFromBGR(unsigned aBGR);
