#include "platform/report/FrxRtfText.h"

#include <vector>

QString FrxRtfToPlainText(const QByteArray &aRtf)
{
    if (!aRtf.startsWith("{\\rtf"))
        return QString::fromUtf8(aRtf);
    QString out;
    QByteArray pendingBytes; // \'hh bytes in the document's code page (Central European here)
    auto flush = [&]() {
        if (!pendingBytes.isEmpty()) {
            for (char c : pendingBytes) {
                static const char16_t high[] = {
                    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
                    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
                    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
                    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
                    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
                    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
                    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
                    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
                    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
                    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
                const auto byte = static_cast<unsigned char>(c);
                // A zero in the table marks a byte without a character; it comes out as a question
                // mark, so the text keeps its length.
                out += byte < 0x80 ? QChar(byte) : QChar(high[byte - 0x80] ? high[byte - 0x80] : u'?');
            }
            pendingBytes.clear();
        }
    };
    // Groups whose text is no content (font and colour tables, pictures, "\*" destinations).
    std::vector<bool> skipped{false};
    int skipChars = 0;
    for (qsizetype i = 0; i < aRtf.size(); ++i) {
        const char c = aRtf[i];
        if (c == '{') {
            // Nesting is capped at 256 open groups; a deeper brace ends the reading, and the text
            // gathered so far is still returned.
            if (skipped.size() > 256)
                break;
            // A group starts with its parent's flag, so everything nested in a dropped group is
            // dropped too.
            skipped.push_back(skipped.back());
            continue;
        }
        if (c == '}') {
            // The bottom entry stays even with surplus closing braces, because skipped.back()
            // needs a non-empty stack.
            if (skipped.size() > 1)
                skipped.pop_back();
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= aRtf.size())
                break;
            const char next = aRtf[i + 1];
            if (next == '\'' && i + 3 < aRtf.size()) {
                bool ok = false;
                const int byte = aRtf.mid(i + 2, 2).toInt(&ok, 16);
                i += 3;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                if (ok && !skipped.back())
                    pendingBytes.append(static_cast<char>(byte));
                continue;
            }
            if (next == '\\' || next == '{' || next == '}') {
                ++i;
                if (!skipped.back()) {
                    flush();
                    out += QLatin1Char(next);
                }
                continue;
            }
            if (next == '*') {
                skipped.back() = true;
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < aRtf.size() && std::isalpha(static_cast<unsigned char>(aRtf[j])))
                ++j;
            const QByteArray word = aRtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            // The parameter is an optional minus sign and digits, ten characters at most; without
            // digits toInt gives 0. One space after it belongs to the control word and is no text.
            if (k < aRtf.size() && (aRtf[k] == '-' || std::isdigit(static_cast<unsigned char>(aRtf[k]))))
                ++k;
            while (k < aRtf.size() && k - j < 10 && std::isdigit(static_cast<unsigned char>(aRtf[k])))
                ++k;
            const int parameter = aRtf.mid(j, k - j).toInt();
            if (k < aRtf.size() && aRtf[k] == ' ')
                ++k;
            // The loop's increment then lands on the first character after the word.
            i = k - 1;
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "pict" || word == "info")
                skipped.back() = true;
            if (skipped.back())
                continue;
            flush();
            if (word == "par" || word == "line")
                out += QLatin1Char('\n');
            else if (word == "tab")
                out += QLatin1Char('\t');
            else if (word == "u") {
                // Codes above 32767 are written as negative 16-bit numbers: -3913 becomes -3913 +
                // 65536 = 61623.
                out += QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
                skipChars = 1;
            }
            continue;
        }
        // Raw line breaks are mere layout of the source. They are passed over before the fallback
        // test, so they don't use up skipChars.
        if (skipped.back() || c == '\r' || c == '\n')
            continue;
        if (skipChars > 0) {
            --skipChars;
            continue;
        }
        pendingBytes.append(c);
    }
    flush();
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}
