#include "tests/support/ProgramFolder.h"

#include "core/config/XniFile.h"
#include "tests/support/TestBuildPaths.h"

#include <QDir>
#include <QFile>

QString TProgramFolder::UnreachableServerUrl()
{
    return QStringLiteral("http://127.0.0.1:1/isapissl/X/VQISAPI%s.dll/datasnap/vq/THttpTessaria/");
}

TProgramFolder::TProgramFolder(const QString &aServerUrl)
{
    if (!FFolder.isValid() || !QDir(FFolder.path()).mkpath(QStringLiteral("start")))
        return;
    if (!aServerUrl.isEmpty()) {
        TXniFile params(FilePath(QStringLiteral("params.xni")), XniFileKey());
        params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), aServerUrl);
        params.WriteString(QStringLiteral("User"), QStringLiteral("CompanyCode"), QStringLiteral("DEMO"));
        params.UpdateFile();
    }
    FValid = true;
}

bool TProgramFolder::PutNoChromiumMarker() const
{
    // Empty: only its presence counts.
    QFile marker(QDir(StartFolder()).filePath(QStringLiteral("NoChromiumOnStart.ini")));
    return marker.open(QIODevice::WriteOnly);
}

QProcessEnvironment TProgramFolder::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TESSARIA_PROGRAM_DIR"), Path());
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        environment.insert(QLatin1String(name), FilePath(QLatin1String(name)));
    return environment;
}

void TProgramFolder::Start(QProcess &aProcess, const QStringList &aArguments,
                           const QProcessEnvironment &aEnvironment) const
{
    aProcess.setProcessEnvironment(aEnvironment.isEmpty() ? Environment() : aEnvironment);
    aProcess.setWorkingDirectory(StartFolder());
    aProcess.start(QString::fromUtf8(TestBuildPaths::TessariaExecutable), aArguments);
}

void TProgramFolder::StartSmokeLogin(QProcess &aProcess, const QString &aLogin, const QString &aPassword,
                                     QProcessEnvironment aEnvironment) const
{
    if (aEnvironment.isEmpty())
        aEnvironment = Environment();
    aEnvironment.insert(QStringLiteral("TESSARIA_SMOKE_PASSWORD"), aPassword);
    Start(aProcess, {QStringLiteral("--smoke-login"), aLogin}, aEnvironment);
}
