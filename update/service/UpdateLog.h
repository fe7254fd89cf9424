#pragma once

#include <QString>
#include <QStringList>

// The log of one update run: kept in memory, every line also sent to the system log, and saved
// as "update_log.txt" in the update folder at the end of the run.
class TUpdateLog
{
public:
    void Add(const QString &aLine);
    const QStringList &Lines() const { return FLines; }
    // Writes the lines with CR LF into a new file aName in the open folder aFolderFd, replacing
    // an older one.
    bool SaveAt(int aFolderFd, const QString &aName) const;

private:
    QStringList FLines;
};

// Opens the system log under the service's name; further lines go there as well.
void OpenServiceSyslog();
// One line to the system log (info, or error when aError).
void ServiceSyslog(const QString &aLine, bool aError = false);
