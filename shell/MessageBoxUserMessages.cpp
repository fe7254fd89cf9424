/*
 * Turns messages and questions from core code into message boxes or, when made quiet, into lines
 * on standard error. Each message, question and file method tests the quiet flag before it makes a
 * window, so a quiet run never waits for an answer. Two helpers build the question boxes with
 * Polish button texts and turn the pressed button into the answer. The file chooser runs Qt's own
 * dialog over a proxy model that rewrites the date and size columns. The busy cursor is counted
 * separately and does not look at the quiet flag.
 */
#include "shell/MessageBoxUserMessages.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>

#include <cstdio>

namespace {

// The files' rows with the change date and the size written as in Poland.
class TPolishFileDetails final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Only the display text of two columns is replaced; other roles and invalid indexes go to the
    // base class unchanged.
    QVariant data(const QModelIndex &aIndex, int aRole) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (aRole != Qt::DisplayRole || !files || !aIndex.isValid())
            return QIdentityProxyModel::data(aIndex, aRole);
        // The file model understands only its own indexes, so the proxy's index is mapped back
        // before the model is asked.
        const QModelIndex source = mapToSource(aIndex);
        const QLocale polish(QLocale::Polish, QLocale::Poland);
        if (aIndex.column() == DateColumn)
            return polish.toString(files->lastModified(source), QLocale::ShortFormat);
        // Folders fall through to the model's own text.
        if (aIndex.column() == SizeColumn && !files->isDir(source))
            return polish.formattedDataSize(files->size(source));
        return QIdentityProxyModel::data(aIndex, aRole);
    }

private:
    // The columns of Qt's model of the files: name, size, type, date modified.
    static constexpr int SizeColumn = 1;
    static constexpr int DateColumn = 3;
};

void PrintLine(const char *aKind, const QString &aText)
{
    // The temporary byte array lives until the end of this statement, so the pointer given to
    // fprintf stays valid.
    std::fprintf(stderr, "%s: %s\n", aKind, aText.toLocal8Bit().constData());
}

// The question box "Pytanie" with the Polish "&Tak" and "&Nie" (and "Anuluj" when aCancel); the button pressed.
TQuestionAnswer AskQuestion(const QString &aText, bool aCancel)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pytanie"), aText, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *yes = box.addButton(QStringLiteral("&Tak"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("&Nie"), QMessageBox::NoRole);
    if (aCancel)
        box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.exec();
    if (box.clickedButton() == yes)
        return TQuestionAnswer::Yes;
    // Without aCancel everything but Tak gives No, so ShowQuestion never sees Cancel; with it,
    // whatever is neither Tak nor Nie gives Cancel.
    return box.clickedButton() == no || !aCancel ? TQuestionAnswer::No : TQuestionAnswer::Cancel;
}

// The question about unsaved changes: "Zapisz", "Odrzuć" and "Anuluj" (also Escape).
TQuestionAnswer AskAboutChanges(const QString &aText)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Pytanie"), aText, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QPushButton *save = box.addButton(QStringLiteral("&Zapisz"), QMessageBox::AcceptRole);
    QPushButton *discard = box.addButton(QStringLiteral("&Odrzuć"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Anuluj"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return TQuestionAnswer::Yes;
    // Only Odrzuć gives No; leaving the box in any way other than by Zapisz or Odrzuć gives
    // Cancel, so closing it does not count as discarding.
    return box.clickedButton() == discard ? TQuestionAnswer::No : TQuestionAnswer::Cancel;
}

} // namespace

TMessageBoxUserMessages::TMessageBoxUserMessages(bool aQuiet) : FQuiet(aQuiet) {}

void TMessageBoxUserMessages::ShowInformation(const QString &aText)
{
    if (FQuiet)
        PrintLine("Informacja", aText);
    else
        QMessageBox::information(QApplication::activeWindow(), QStringLiteral("Informacja"), aText);
}

void TMessageBoxUserMessages::ShowError(const QString &aText)
{
    if (FQuiet)
        PrintLine("Błąd", aText);
    else
        QMessageBox::critical(QApplication::activeWindow(), QStringLiteral("Błąd"), aText);
}

void TMessageBoxUserMessages::ShowWarning(const QString &aText)
{
    if (FQuiet)
        PrintLine("Ostrzeżenie", aText);
    else
        QMessageBox::warning(QApplication::activeWindow(), QStringLiteral("Ostrzeżenie"), aText);
}

bool TMessageBoxUserMessages::ShowQuestion(const QString &aText)
{
    if (FQuiet) {
        PrintLine("Pytanie", aText);
        return false;
    }
    return AskQuestion(aText, false) == TQuestionAnswer::Yes;
}

TQuestionAnswer TMessageBoxUserMessages::AskYesNoCancel(const QString &aText)
{
    if (FQuiet) {
        PrintLine("Pytanie", aText);
        // A quiet run answers Cancel here, where ShowQuestion answers false.
        return TQuestionAnswer::Cancel;
    }
    return AskQuestion(aText, true);
}

TQuestionAnswer TMessageBoxUserMessages::AskSaveChanges(const QString &aText)
{
    if (FQuiet) {
        PrintLine("Pytanie", aText);
        return TQuestionAnswer::Cancel;
    }
    return AskAboutChanges(aText);
}

QString TMessageBoxUserMessages::ChooseFile(TFileDialogKind aKind, const QString &aFilter, const QString &aFileName)
{
    if (FQuiet)
        return QString();
    // "Opis|*.a;*.b|Opis 2|*.c" becomes Qt's "Opis (*.a *.b);;Opis 2 (*.c)"; "*.*" means any file.
    const QStringList parts = aFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Each step takes a description and its patterns: with four parts i is 0, then 2. A last part
    // without a partner is skipped, and an empty aFilter splits into one part, which gives no
    // filter.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts.at(i + 1);
        patterns.replace(QLatin1Char(';'), QLatin1Char(' ')).replace(QLatin1String("*.*"), QLatin1String("*"));
        filters << QStringLiteral("%1 (%2)").arg(parts.at(i), patterns);
    }
    // Qt's own dialog on every desktop, its dates and sizes in Polish (a desktop's dialog, and Qt's
    // model of the files, write them in the desktop's language).
    QFileDialog dialog(QApplication::activeWindow(), QString(), aFileName, filters.join(QLatin1String(";;")));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Qt ignores a proxy model on a native dialog, so the option above has to be set first. The
    // dialog is the proxy's parent and frees it.
    dialog.setProxyModel(new TPolishFileDetails(&dialog));
    if (aKind == TFileDialogKind::Open) {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    // A cancelled dialog gives an empty string, the same as a quiet run.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
}

void TMessageBoxUserMessages::SetBusy(bool aBusy)
{
    // Calls nest: two calls with true take the depth from 0 to 2 and set the cursor once; of two
    // calls with false only the second, from 1 to 0, restores it. A surplus false at depth 0 does
    // nothing.
    if (aBusy) {
        if (FBusyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (FBusyDepth > 0 && --FBusyDepth == 0) {
        QApplication::restoreOverrideCursor();
    }
}
