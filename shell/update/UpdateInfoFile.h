#pragma once

#include <QByteArray>
#include <QString>

// The update information file on the update server: an INI text named after the program
// ("TESSARIA.INF") in the company's folder.
//   [update] newversion  the version offered (empty: none)
//            setup       the file to download (default: the program's setup file name)
//            checksum    optional SHA-256 of that file in hex; when present it must match
//   [files]  count       number of files (default 1; not used further)
//            unzip       "1": the setup file is a zip archive to unpack
struct TUpdateInfo
{
    QString NewVersion;
    QString Setup;
    int FilesCount = 1;
    bool Unzip = false;
    QString Checksum;
};

TUpdateInfo ParseUpdateInfo(const QByteArray &aText, const QString &aDefaultSetup);

// Whether a setup name may be used as a local file name: one plain name, no folder.
bool IsPlainFileName(const QString &aName);
