/*
 * Shows each message either as a modal box over the updater's window or as a line on standard
 * error. The constructor makes that choice once, and every method follows it. In quiet mode
 * questions get the answer that agrees to nothing.
 */
#include "update/updater/UpdaterMessages.h"

#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

// platformName() is known only once the application object exists, so this must be constructed
// after it, as main does.
TUpdaterMessages::TUpdaterMessages(QWidget *aWindow)
    : FWindow(aWindow), FQuiet(QGuiApplication::platformName() == QLatin1String("offscreen"))
{
}

void TUpdaterMessages::ShowInformation(const QString &aText)
{
    if (FQuiet)
        std::fprintf(stderr, "%s\n", qPrintable(aText));
    else
        QMessageBox::information(FWindow, QStringLiteral("Informacja"), aText);
}

void TUpdaterMessages::ShowError(const QString &aText)
{
    if (FQuiet)
        std::fprintf(stderr, "%s\n", qPrintable(aText));
    else
        QMessageBox::critical(FWindow, QStringLiteral("Błąd"), aText);
}

void TUpdaterMessages::ShowWarning(const QString &aText)
{
    if (FQuiet)
        std::fprintf(stderr, "%s\n", qPrintable(aText));
    else
        QMessageBox::warning(FWindow, QStringLiteral("Ostrzeżenie"), aText);
}

// Only an explicit Yes gives true; closing the box counts as a refusal.
bool TUpdaterMessages::ShowQuestion(const QString &aText)
{
    if (FQuiet) {
        std::fprintf(stderr, "%s\n", qPrintable(aText));
        return false;
    }
    return QMessageBox::question(FWindow, QStringLiteral("Pytanie"), aText) == QMessageBox::Yes;
}

TQuestionAnswer TUpdaterMessages::AskYesNoCancel(const QString &aText)
{
    if (FQuiet) {
        std::fprintf(stderr, "%s\n", qPrintable(aText));
        return TQuestionAnswer::Cancel;
    }
    switch (QMessageBox::question(FWindow, QStringLiteral("Pytanie"), aText,
                                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return TQuestionAnswer::Yes;
    case QMessageBox::No:
        return TQuestionAnswer::No;
    // Covers the Cancel button as well as a box closed without a choice.
    default:
        return TQuestionAnswer::Cancel;
    }
}
