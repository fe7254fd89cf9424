#include "tests/support/EngineProcesses.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

QStringList EngineChildren(qint64 aParent)
{
    QStringList found;
    const QString parent = QString::number(aParent > 0 ? aParent : static_cast<qint64>(getpid()));
    for (const QString &pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile stat(QStringLiteral("/proc/") + pid + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold blanks and parentheses.
        const QString text = QString::fromLatin1(stat.readAll());
        const qsizetype open = text.indexOf(QLatin1Char('(')), close = text.lastIndexOf(QLatin1Char(')'));
        if (open < 0 || close < open)
            continue;
        const QStringList fields = text.mid(close + 2).split(QLatin1Char(' '));
        const QString name = text.mid(open + 1, close - open - 1);
        if (fields.size() > 1 && fields.at(1) == parent && name.startsWith(QLatin1String("QtWebEngine")))
            found << name;
    }
    return found;
}
