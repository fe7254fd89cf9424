#pragma once

// The threads of this process by the name the kernel shows for them (/proc/self/task/*/comm):
// which threads a piece of the program starts, keeps or leaves alone.
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QString>

// The ids of this process's threads named aName.
inline QSet<QString> ThreadIdsNamed(QByteArrayView aName)
{
    QSet<QString> ids;
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString &id : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks.filePath(id + QStringLiteral("/comm")));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().trimmed() == aName)
            ids.insert(id);
    }
    return ids;
}
