/*
 * Overrides event delivery so that a std::exception thrown by a handler is reported there and
 * never unwinds through Qt's event loop.
 */
#include "ui/widgets/TessariaApplication.h"

#include "ui/widgets/ApplicationStyle.h"
#include "ui/widgets/EventBoundary.h"

#include <QScopedValueRollback>

TTessariaApplication::TTessariaApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    // QApplication takes ownership of the style.
    setStyle(new TApplicationStyle);
}

bool TTessariaApplication::notify(QObject *aReceiver, QEvent *aEvent)
{
    try {
        return QApplication::notify(aReceiver, aEvent);
    } catch (const std::exception &error) {
        const QString where = QStringLiteral("%1 (%2), event %3")
                                  .arg(QString::fromLatin1(aReceiver ? aReceiver->metaObject()->className() : "-"),
                                       aReceiver ? aReceiver->objectName() : QString())
                                  .arg(static_cast<int>(aEvent->type()));
        // A message box runs its own event loop, so notify can be entered again from within
        // ReportEventException.
        if (FShowingError) {
            LogEventException(error, where);
            return false;
        }
        // Resets the flag even if reporting throws.
        const QScopedValueRollback<bool> showing(FShowingError, true);
        ReportEventException(error, where);
    }
    return false;
}
