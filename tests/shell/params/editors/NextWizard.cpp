/*
 * Catches the first TfrmBaseWizard that shows anywhere in the application and runs the given steps
 * on it through a TModalScript. FShown is set first, so a wizard opened by the steps themselves is
 * not taken too.
 */
#include "tests/shell/params/editors/NextWizard.h"

#include "ui/wizard/BaseWizard.h"

#include <QCoreApplication>
#include <QEvent>

TNextWizard::TNextWizard(QList<TModalScript::TStep> aSteps) : FSteps(std::move(aSteps))
{
    QCoreApplication::instance()->installEventFilter(this);
}

TNextWizard::~TNextWizard()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TNextWizard::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aEvent->type() == QEvent::Show && !FShown) {
        if (auto *wizard = qobject_cast<TfrmBaseWizard *>(aWatched)) {
            FShown = true;
            // Set before the script exists, since a step may ask for Wizard().
            FWizard = wizard;
            FScript = std::make_unique<TModalScript>(*wizard, FSteps);
            // The window is past its after-show hook: the script starts now, inside its loop.
            wizard->OnAfterShow(wizard);
        }
    }
    return QObject::eventFilter(aWatched, aEvent);
}
