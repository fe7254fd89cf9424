#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The line protocol of the update service: one text line per request and per reply, lines ending
// in CR LF (a bare LF is accepted), UTF-8 text. Nothing here touches a socket, so the parsing is
// tested and fuzzed on plain bytes.

// The default port of the service.
inline constexpr quint16 UpdateServiceDefaultPort = 3211;
// The longest request line taken, in bytes without its line end: a folder path of the system's
// maximum length with its keyword fits.
inline constexpr qsizetype UpdateServiceMaxLineBytes = 8192;

// Splits a byte stream into lines and refuses a line longer than the cap, counted in bytes, also
// while its end has not arrived yet.
class TLineReader
{
public:
    explicit TLineReader(qsizetype aMaxLineBytes = UpdateServiceMaxLineBytes) : FMaxLineBytes(aMaxLineBytes) {}

    // Appends received bytes; false once the pending line has passed the cap.
    bool Append(const QByteArray &aBytes);
    // The next complete line without its line end; nullopt when none is complete yet or the cap
    // was passed.
    std::optional<QByteArray> NextLine();
    bool Overflowed() const { return FOverflowed; }

private:
    QByteArray FBuffer;
    qsizetype FMaxLineBytes;
    bool FOverflowed = false;
};

// A request line that is the start of an HTTP request: some program other than the updater (a
// browser, a web page's script) talks to the port.
bool LooksLikeHttp(const QByteArray &aLine);

// What a request line asks. Keywords are lower case and compared as written: "FILENAME=..." or a
// blank before the keyword makes an Other line.
struct TServiceLine
{
    enum class TKind
    {
        FileName,     // "filename=" + the program's full path
        UpdateFolder, // "updatefolder=" + the folder holding the new files
        Other,        // anything else (the empty line above all): start, or ask for the state
    };
    TKind Kind = TKind::Other;
    QString Value;
};

TServiceLine ParseServiceLine(const QByteArray &aLine);

// One line as it travels: UTF-8 with CR LF.
QByteArray ServiceLineBytes(const QString &aText);
