// xni: the administrator's tool for the scrambled settings files ("params.xni").
//   xni show FILE           prints the file as plain INI text
//   xni write FILE < INI    writes FILE (under the extension .xni) from INI text on standard input
#include "core/config/XniFile.h"
#include "platform/inifile/TextFileFormat.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {

int Usage()
{
    std::fputs("usage: xni show FILE\n"
               "       xni write FILE < params.ini\n",
               stderr);
    return 2;
}

int Fail(const QString &aMessage)
{
    std::fprintf(stderr, "xni: %s\n", aMessage.toLocal8Bit().constData());
    return 1;
}

int Show(const QString &aFileName)
{
    if (!QFileInfo(aFileName).isFile())
        return Fail(QStringLiteral("%1: no such file").arg(aFileName));
    const TXniFile xni(aFileName, XniFileKey());
    const QByteArray text = xni.GetStrings().join(QLatin1Char('\n')).toUtf8() + '\n';
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}

int Write(const QString &aFileName)
{
    QFile input;
    if (!input.open(stdin, QIODevice::ReadOnly))
        return Fail(QStringLiteral("cannot read standard input"));
    const QStringList lines = SplitTextLines(DecodeTextFile(input.readAll()).Text);
    TXniFile xni(aFileName, XniFileKey());
    xni.SetStrings(lines);
    // An empty or mistyped input must not wipe the settings of an installation.
    if (xni.ReadSections().isEmpty())
        return Fail(QStringLiteral("no [section] in the INI text on standard input; nothing written"));
    xni.UpdateFile();
    if (xni.XniFileName() != aFileName)
        std::fprintf(stderr, "xni: wrote %s\n", xni.XniFileName().toLocal8Bit().constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2)
        return Usage();
    try {
        if (args[0] == QLatin1String("show"))
            return Show(args[1]);
        if (args[0] == QLatin1String("write"))
            return Write(args[1]);
    } catch (const Exception &e) {
        return Fail(e.Message());
    }
    return Usage();
}
