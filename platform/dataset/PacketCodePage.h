#pragma once

#include <QByteArrayView>
#include <QString>

#include <memory>

// The code page of a packet's single-byte strings: the ANSI code page of the Windows locale the
// packet's "LCID" names (1250 for Polish, 1252 for Western European languages ...). Packets
// without an LCID, and locales without an ANSI code page of their own, use Windows-1250, the code
// page of this programme's Polish data.
constexpr int DefaultPacketCodePage = 1250;
int CodePageOfLcid(quint32 aLcid);

// Decodes text in a Windows code page (through the C library's iconv). Bytes the code page does
// not define become U+FFFD. One decoder serves one thread.
class TCodePageDecoder
{
public:
    // Raises EDatabaseError when the system cannot convert from that code page.
    explicit TCodePageDecoder(int aCodePage);
    ~TCodePageDecoder();
    TCodePageDecoder(const TCodePageDecoder &) = delete;
    TCodePageDecoder &operator=(const TCodePageDecoder &) = delete;

    QString operator()(QByteArrayView aBytes) const;

private:
    struct TState;
    std::unique_ptr<TState> FState;
};
