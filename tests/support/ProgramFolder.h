#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>

// A program folder for a run of the real program in a child process: "params.xni" naming the
// server and the company "DEMO", the XDG folders inside it (nothing of the user's own settings is
// read or written), and a start folder "start" that the program runs in.
class TProgramFolder
{
public:
    // The address of a server nobody answers at: for runs that end before the log-on.
    static QString UnreachableServerUrl();

    // aServerUrl empty: no "params.xni" at all.
    explicit TProgramFolder(const QString &aServerUrl = UnreachableServerUrl());

    bool IsValid() const { return FValid; }
    QString Path() const { return FFolder.path(); }
    QString FilePath(const QString &aName) const { return FFolder.filePath(aName); }
    QString StartFolder() const { return FilePath(QStringLiteral("start")); }

    // "NoChromiumOnStart.ini" in the start folder: the program starts no browser engine.
    bool PutNoChromiumMarker() const;

    // The system environment with the program folder and the XDG folders set.
    QProcessEnvironment Environment() const;

    // Starts the program in the start folder with aArguments under aEnvironment (Environment()
    // when empty).
    void Start(QProcess &aProcess, const QStringList &aArguments,
               const QProcessEnvironment &aEnvironment = QProcessEnvironment()) const;
    // The log-on smoke run: "--smoke-login aLogin", the password in the environment (never on the
    // command line), on aEnvironment as above.
    void StartSmokeLogin(QProcess &aProcess, const QString &aLogin, const QString &aPassword,
                         QProcessEnvironment aEnvironment = QProcessEnvironment()) const;

private:
    QTemporaryDir FFolder;
    bool FValid = false;
};
