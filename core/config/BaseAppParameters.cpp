/*
 * Turns the command line into a table of keys and values and ties a configuration file to
 * overridable read and write steps. Initialize fixes the order: arguments are parsed first, the
 * file is loaded if asked for, and AfterCreate comes last, so overrides of ReadParams and
 * AfterCreate already find CmdLineParams filled. LoadParams and SaveParams each work on a new
 * TMemIniFile from CreateIniFile, which they pass to ReadParams or WriteParams.
 */
#include "core/config/BaseAppParameters.h"

#include "core/config/AppEnvironment.h"
#include "platform/inifile/MemIniFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

constexpr int MaxParamLength = 9999;

QString LowerAscii(const QString &aText)
{
    QString result = aText;
    for (QChar &c : result) {
        // Only A to Z change; a letter such as "Ł" keeps its case.
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    }
    return result;
}

} // namespace

QStringList TBaseAppParams::ProgramArguments()
{
    return QCoreApplication::arguments().mid(1);
}

// The value is lower-cased along with the key: "/User=Jan" gives "user" with "jan", and "/debug"
// gives "debug" with an empty value.
QHash<QString, QString> TBaseAppParams::ParseCommandLine(const QStringList &AArguments)
{
    QHash<QString, QString> params;
    for (const QString &argument : AArguments) {
        QString text = LowerAscii(argument);
        if (text.startsWith(QLatin1Char('/')))
            text = text.mid(1, MaxParamLength);
        const qsizetype p = text.indexOf(QLatin1Char('='));
        QString key = text;
        QString value;
        // A text that starts with "=" has no key before the sign, so the whole text becomes the
        // key.
        if (p > 0) {
            key = text.left(p);
            value = text.mid(p + 1, MaxParamLength);
        }
        if (!params.contains(key))
            params.insert(key, value);
    }
    return params;
}

void TBaseAppParams::Initialize(bool ALoadParams, const QStringList &AArguments)
{
    FCmdLineParams = ParseCommandLine(AArguments);
    if (ALoadParams)
        LoadParams(false);
    AfterCreate();
}

bool TBaseAppParams::ReadParams(TMemIniFile &)
{
    return true;
}

bool TBaseAppParams::WriteParams(TMemIniFile &)
{
    return true;
}

std::unique_ptr<TMemIniFile> TBaseAppParams::CreateIniFile() const
{
    return std::make_unique<TMemIniFile>(DoGetCfgFileName());
}

QString TBaseAppParams::DoGetCfgFileName() const
{
    const QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    return QDir(ProgramDir()).filePath(ChangeFileExt(program, QStringLiteral(".ini")));
}

bool TBaseAppParams::ExistsCfgFile() const
{
    return QFileInfo::exists(DoGetCfgFileName());
}

bool TBaseAppParams::LoadParams(bool ACreateIfNotExists)
{
    const std::unique_ptr<TMemIniFile> ini = CreateIniFile();
    bool exists = ExistsCfgFile();
    if (!exists && ACreateIfNotExists) {
        BeforeCreateCfgFile();
        WriteParams(*ini);
        exists = true;
    }
    return exists && ReadParams(*ini);
}

bool TBaseAppParams::SaveParams()
{
    const std::unique_ptr<TMemIniFile> ini = CreateIniFile();
    const bool written = WriteParams(*ini);
    // The file is updated only after WriteParams succeeds.
    if (written)
        ini->UpdateFile();
    return written;
}
