/*
 * Watches the whole application for the Show event of a QDialog with the given object name and
 * hands that dialog to the step, once. The filter is installed from construction to destruction,
 * and FShown keeps later dialogs of the same name from being taken.
 */
#include "tests/shell/params/editors/NextDialog.h"

#include <QCoreApplication>
#include <QEvent>

TNextDialog::TNextDialog(QString AObjectName, TStep AStep)
    : FObjectName(std::move(AObjectName)), FStep(std::move(AStep))
{
    QCoreApplication::instance()->installEventFilter(this);
}

TNextDialog::~TNextDialog()
{
    QCoreApplication::instance()->removeEventFilter(this);
}

bool TNextDialog::eventFilter(QObject *AWatched, QEvent *AEvent)
{
    if (AEvent->type() == QEvent::Show && !FShown && AWatched->objectName() == FObjectName) {
        if (auto *dialog = qobject_cast<QDialog *>(AWatched)) {
            FShown = true;
            // Queued: the dialog finishes showing (and filling itself) before the step acts.
            QMetaObject::invokeMethod(
                this,
                [this, shown = QPointer<QDialog>(dialog)]() {
                    // The guarded pointer is null when the dialog died before the queued call; the
                    // step is then skipped and Answered() stays false.
                    if (!shown)
                        return;
                    FStep(*shown);
                    FAnswered = true;
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(AWatched, AEvent);
}
