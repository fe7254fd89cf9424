/*
 * Cuts a plain text memo back to a length limit whenever its text changes.
 */
#include "residents/widgets/groups/GroupEditorControls.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>

#include <algorithm>

void LimitPlainTextLength(QPlainTextEdit *aMemo, int aMaxLength)
{
    QObject::connect(aMemo, &QPlainTextEdit::textChanged, aMemo, [aMemo, aMaxLength]() {
        const QString text = aMemo->toPlainText();
        if (text.size() <= aMaxLength)
            return;
        // Without the blocker, setPlainText would emit textChanged and run this lambda again.
        const QSignalBlocker blocker(aMemo);
        // A cursor at 605 with a limit of 600 goes to 600.
        const int position = std::min(aMemo->textCursor().position(), aMaxLength);
        aMemo->setPlainText(text.left(aMaxLength));
        QTextCursor cursor = aMemo->textCursor();
        cursor.setPosition(position);
        aMemo->setTextCursor(cursor);
    });
}
