/*
 * Drives the real message boxes and the file dialog, which block their caller in a modal loop. The
 * answer therefore has to come from inside that loop: a helper accepts the plain messages, while
 * the other tests start a timer before the blocking call and let it find the dialog, note what it
 * shows and close it. The checks run once the call has returned, on the values noted.
 */
#include "core/util/SaveChangesQuestion.h"
#include "platform/seam/Seam.h"
#include "shell/MessageBoxUserMessages.h"
#include "tests/shell/MessageBoxCloser.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <gtest/gtest.h>

namespace {

// A refusal is a warning, not an error: each kind of message has its own caption and icon.
TEST(MessageBoxUserMessages, EachKindOfMessageHasItsCaptionAndIcon)
{
    TMessageBoxUserMessages messages(false);
    // Pairs each method with its expected caption and icon, so one loop can call them through the
    // member pointer.
    const struct
    {
        void (TMessageBoxUserMessages::*Show)(const QString &);
        const char *Caption;
        QMessageBox::Icon Icon;
    } cases[] = {
        {&TMessageBoxUserMessages::ShowWarning, "Ostrzeżenie", QMessageBox::Warning},
        {&TMessageBoxUserMessages::ShowError, "Błąd", QMessageBox::Critical},
        {&TMessageBoxUserMessages::ShowInformation, "Informacja", QMessageBox::Information},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Caption);
        const QString text = QStringLiteral("Rekord nie może być edytowany!");
        const TShownMessageBox shown = AcceptMessageBoxOf([&] { (messages.*c.Show)(text); });
        EXPECT_EQ(shown.Caption, QString::fromUtf8(c.Caption));
        EXPECT_EQ(shown.Icon, c.Icon);
        EXPECT_EQ(shown.Text, text);
    }
}

// The question about unsaved changes names its answers: "Zapisz", "Odrzuć", "Anuluj" (Escape).
TEST(MessageBoxUserMessages, TheSaveChangesQuestionAnswersByItsButtons)
{
    TMessageBoxUserMessages messages(false);
    const struct
    {
        const char *Button; // nullptr: Escape
        TQuestionAnswer Answer;
    } cases[] = {
        {"&Zapisz", TQuestionAnswer::Yes},
        {"&Odrzuć", TQuestionAnswer::No},
        {"Anuluj", TQuestionAnswer::Cancel},
        {nullptr, TQuestionAnswer::Cancel},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Button ? c.Button : "Escape");
        QStringList buttons;
        QString text;
        // Started before the question is asked, because AskSaveChanges returns only after the box
        // is answered. It fires every 10 ms inside the box's loop until it finds a visible box.
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible())
                    continue;
                // Stopped before the answer, so that no later tick handles the box a second time.
                closer.stop();
                text = box->text();
                // The captions are noted before a click or reject closes the box.
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                if (!c.Button) {
                    // Rejecting the box is what Escape does to a dialog, so this row needs no key
                    // event.
                    box->reject();
                    return;
                }
                for (QAbstractButton *button : box->buttons())
                    if (button->text() == QString::fromUtf8(c.Button))
                        button->click();
                return;
            }
        });
        closer.start(10);
        // AskSaveChanges takes no messages object, so this one is installed for it; the guard ends
        // with each pass of the loop.
        const TSeamGuard<IUserMessages *> installed(&SetUserMessages, &messages);
        EXPECT_EQ(AskSaveChanges(QStringLiteral("Zapisać zmiany?")), c.Answer);
        EXPECT_EQ(text, QStringLiteral("Zapisać zmiany?"));
        // The order of a message box's buttons depends on the platform's style, so they are
        // compared sorted. "&" sorts before "A", which puts "Anuluj" last.
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Odrzuć", "&Zapisz", "Anuluj"}));
    }
}

// Whatever the desktop's language, the file dialog writes the files' dates and sizes as in
// Poland; the file given is offered and comes back when chosen.
TEST(MessageBoxUserMessages, TheFileDialogWritesItsDatesInPolish)
{
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("raport.csv"));
    {
        // The 3000 bytes are written and the file closed first, since a later write would replace
        // the modification time set below.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(3000, 'x'));
    }
    const QDateTime changed(QDate(2025, 3, 3), QTime(14, 5));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(changed, QFileDevice::FileModificationTime));
    }
    TMessageBoxUserMessages messages(false);
    QString date, size;
    // Starts as true, so the check below fails if the looker never meets a Qt file dialog.
    bool native = true;
    int ticks = 0;
    QTimer looker;
    QObject::connect(&looker, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Ticks spent waiting for the dialog are not counted; the limit below starts once it is
        // there.
        if (!dialog)
            return;
        native = dialog->testOption(QFileDialog::DontUseNativeDialog) == false;
        // The name of the detailed list inside Qt's own file dialog; a native dialog has no such
        // child.
        const auto *view = dialog->findChild<QTreeView *>(QStringLiteral("treeView"));
        const QAbstractItemModel *model = view ? view->model() : nullptr;
        // The files are listed by a thread of the model: looked for until they are there.
        for (int row = 0; model && row < model->rowCount(view->rootIndex()); ++row) {
            // Rows are counted under the view's root index, the folder shown, and not from the top
            // of the file system.
            const QModelIndex name = model->index(row, 0, view->rootIndex());
            if (name.data().toString() != QLatin1String("raport.csv"))
                continue;
            // In Qt's file system model column 1 is the size and column 3 the modification date.
            date = name.siblingAtColumn(3).data().toString();
            size = name.siblingAtColumn(1).data().toString();
            looker.stop();
            // QFileDialog makes accept() protected, so it is called through QDialog, where it is
            // public; being virtual, it still runs the file dialog's own version.
            static_cast<QDialog *>(dialog)->accept();
            return;
        }
        // About five seconds at 10 ms a tick. Rejecting then lets ChooseFile return, and the empty
        // date and size fail the test instead of hanging it.
        if (++ticks > 500) {
            looker.stop();
            dialog->reject();
        }
    });
    looker.start(10);
    const QString chosen = messages.ChooseFile(TFileDialogKind::Open, QStringLiteral("Zbiór CSV|*.csv"), path);
    // The expected texts come from an explicit Polish locale, so they do not depend on the
    // machine's own.
    const QLocale polish(QLocale::Polish, QLocale::Poland);
    EXPECT_FALSE(native);
    EXPECT_EQ(date, polish.toString(changed, QLocale::ShortFormat));
    // Guards against both sides being wrong alike: 14:05 must appear in the 24-hour form.
    EXPECT_TRUE(date.contains(QStringLiteral("14:05"))) << date.toStdString();
    // 3000 bytes is about 2.93 KiB, so the text also shows whether the decimal comma is used.
    EXPECT_EQ(size, polish.formattedDataSize(3000));
    // Compared as files, not as strings, so another spelling of the same path still matches.
    EXPECT_EQ(QFileInfo(chosen), QFileInfo(path));
}

} // namespace
