#include "shell/MessageBoxUserMessages.h"
#include "tests/shell/MessageBoxCloser.h"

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

} // namespace
