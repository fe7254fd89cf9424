#include "core/util/SaveChangesQuestion.h"
#include "platform/seam/Seam.h"
#include "shell/MessageBoxUserMessages.h"
#include "tests/shell/MessageBoxCloser.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace {

// A refusal is a warning, not an error: each kind of message has its own caption and icon.
TEST(MessageBoxUserMessages, EachKindOfMessageHasItsCaptionAndIcon)
{
    TMessageBoxUserMessages messages(false);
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
        QTimer closer;
        QObject::connect(&closer, &QTimer::timeout, [&] {
            for (QWidget *window : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(window);
                if (!box || !box->isVisible())
                    continue;
                closer.stop();
                text = box->text();
                for (QAbstractButton *button : box->buttons())
                    buttons << button->text();
                if (!c.Button) {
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
        const TSeamGuard<IUserMessages *> installed(&SetUserMessages, &messages);
        EXPECT_EQ(AskSaveChanges(QStringLiteral("Zapisać zmiany?")), c.Answer);
        EXPECT_EQ(text, QStringLiteral("Zapisać zmiany?"));
        buttons.sort();
        EXPECT_EQ(buttons, (QStringList{"&Odrzuć", "&Zapisz", "Anuluj"}));
    }
}

} // namespace
