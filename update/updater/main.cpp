// updater: installs a new version of a program. Command line: the program's full path, its
// installed version, its folder on the update server and a caption (each may be missing).

#include "update/updater/Main.h"
#include "update/updater/UpdaterMessages.h"

#include <QApplication>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("updater"));
    QApplication::setQuitOnLastWindowClosed(false);

    TfrmMain form(QApplication::arguments());
    TUpdaterMessages messages(&form);
    SetUserMessages(&messages);
    QObject::connect(&form, &TfrmMain::Finished, &app, [&form]() { QCoreApplication::exit(form.ExitCode()); });
    form.show();
    const int code = QApplication::exec();
    SetUserMessages(nullptr);
    return code;
}
