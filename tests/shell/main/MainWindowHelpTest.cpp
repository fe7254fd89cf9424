// The program's help (the menu's "Pomoc" and every editor's help button) where the installation
// has no help file: the user is told there is none, not shown an error about a missing file.
#include "tests/shell/main/MainWindowFixture.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>

namespace {

class MainWindowHelp : public MainWindowFixture
{
};

TEST_F(MainWindowHelp, WithoutAHelpFileTheUserIsToldThereIsNoHelp)
{
    QTemporaryDir start;
    ASSERT_TRUE(start.isValid());
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(start.path()));
    TfrmMainVQ::TOptions options;
    options.LoginOnActivate = false;
    options.UpdateCheck = false;
    options.StartPageBrowser = false;
    TfrmMainVQ window(std::move(options));
    QAction *contents = window.findChild<QAction *>(QStringLiteral("actHelpContents"));
    ASSERT_NE(contents, nullptr);
    contents->trigger();
    window.ShowHelp();
    QDir::setCurrent(before);
    EXPECT_TRUE(Messages.Errors.isEmpty()) << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(Messages.Information, QStringList(2, QStringLiteral("Pomoc do programu nie jest dostępna.")));
}

} // namespace
