#pragma once

#include <QString>

// Where the browser engine keeps and finds its files. Empty folders of the engine's own files
// mean the engine's installation (the Debian package's).
struct TChromiumSettings
{
    QString FrameworkDirPath; // holds the engine's helper program
    QString ResourcesDirPath;
    QString LocalesDirPath;
    QString RootCache;
    QString Cache;        // RootCache + "/cache", emptied at every start
    QString UserDataPath; // RootCache + "/User Data"
    QString Locale = QStringLiteral("pl");
};

// The places the settings are read from.
struct TChromiumFolders
{
    // A browser installation shared by the maker's programs; used when it holds "locales".
    QString SharedBrowserFolder;
    // "Chromium.ini"; empty when there is none.
    QString IniFile;
    // The user's cache folder for the maker's programs.
    QString CacheRoot;
    QString ApplicationTitle;

    // The machine's: <system data>/Corvanti/Chromium101, the first "Chromium.ini" of the user's
    // and then the system's configuration folders, <user cache>/Corvanti, the program's name.
    static TChromiumFolders Standard();
};

// Without a shared installation, "Chromium.ini" [Chromium] may name "FrameworkDirPath",
// "ResourcesDirPath", "LocalesDirPath" and "RootCache"; a value counts only when its folder exists.
TChromiumSettings ChromiumSettings(const TChromiumFolders &aFolders);
