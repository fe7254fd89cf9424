#include "shell/MessageBoxUserMessages.h"

#include "core/config/AppEnvironment.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>

namespace {

void PrintLine(const char *aKind, const QString &aText)
{
    std::fprintf(stderr, "%s: %s\n", aKind, aText.toLocal8Bit().constData());
}

}  // namespace

TMessageBoxUserMessages::TMessageBoxUserMessages(bool aQuiet) : FQuiet(aQuiet)
{
}

void TMessageBoxUserMessages::ShowInformation(const QString &aText)
{
    if (FQuiet)
        PrintLine("Informacja", aText);
    else
        QMessageBox::information(QApplication::activeWindow(), ApplicationTitle(), aText);
}

void TMessageBoxUserMessages::ShowError(const QString &aText)
{
    if (FQuiet)
        PrintLine("Błąd", aText);
    else
        QMessageBox::critical(QApplication::activeWindow(), ApplicationTitle(), aText);
}

bool TMessageBoxUserMessages::ShowQuestion(const QString &aText)
{
    if (FQuiet) {
        PrintLine("Pytanie", aText);
        return false;
    }
    return QMessageBox::question(QApplication::activeWindow(), ApplicationTitle(), aText) == QMessageBox::Yes;
}

void TMessageBoxUserMessages::SetBusy(bool aBusy)
{
    if (aBusy) {
        if (FBusyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyDepth > 0 && --FBusyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}
