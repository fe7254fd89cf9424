/*
 * Stateless text helpers in which two ways of counting meet: the interface and Pos count
 * characters from 1, QString's own members from 0, so indexes shift by one where they touch.
 * CutToken leaves the search for its token to CopyToDelimiter; the other functions stand alone.
 * Searches that ignore case lower-case both sides first.
 */
#include "core/util/VQStrUtils.h"

#include "platform/strings/StrUtils.h"

QString CopyToDelimiter(const QString &AText, QChar ADelimiter, int AStartPos, bool AForward)
{
    const int length = static_cast<int>(AText.size());
    // In a text of 5 characters -1 becomes 5 and -5 becomes 1, while -6 becomes 0 and is refused
    // below.
    const int start = AStartPos < 0 ? AStartPos + length + 1 : AStartPos;
    if (start < 1 || start > length)
        return QString();
    int first = start;
    int last = start;
    if (AForward) {
        while (last <= length && AText.at(last - 1) != ADelimiter)
            ++last;
        // The loop left last on the delimiter or one past the end: "ab;c" from 1 stops at 3 and
        // gives "ab".
        return AText.mid(first - 1, last - first);
    }
    while (first >= 1 && AText.at(first - 1) != ADelimiter)
        --first;
    // Here first rests on the delimiter or on 0, which read as a 0-based index is the character
    // after it: "ab;cd" from 5 gives "cd".
    return AText.mid(first, last - first);
}

bool StartsWithText(const QString &AText, const QString &APrefix, bool AIgnoreCase)
{
    if (AIgnoreCase)
        return Pos(APrefix.toLower(), AText.toLower()) == 1;
    return Pos(APrefix, AText) == 1;
}

void CutToken(QString &AText, QChar ADelimiter, QString &AToken)
{
    AToken = CopyToDelimiter(AText, ADelimiter, 1, true);
    // With no delimiter the count exceeds the text by one; remove stops at the end, leaving AText
    // empty.
    AText.remove(0, AToken.size() + 1);
}

bool ContainsAllText(const QString &AText, const QStringList &AWords)
{
    if (AWords.isEmpty())
        return false;
    const QString text = AText.toLower();
    for (const QString &word : AWords)
        if (Pos(word.toLower(), text) == 0)
            return false;
    return true;
}

QStringList SplitToArray(const QString &AText, const QString &ASeparator)
{
    QStringList result;
    if (AText.isEmpty())
        return result;
    // Without a separator there is nothing to split at; searching for an empty one would never end.
    if (ASeparator.isEmpty())
        return QStringList{AText};
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = AText.indexOf(ASeparator, from);
        if (at < 0)
            break;
        result.append(AText.mid(from, at - from));
        from = at + ASeparator.size();
    }
    // "a;b;" ends with from equal to the size and yields two elements; ";a" keeps its empty first
    // one.
    if (from < AText.size())
        result.append(AText.mid(from));
    return result;
}

QString CapitalizeWords(const QString &AText)
{
    QString result = AText;
    for (qsizetype i = 0; i < result.size(); ++i) {
        bool startsWord = i == 0;
        if (!startsWord) {
            const char16_t before = AText.at(i - 1).unicode();
            // An apostrophe (39) is in the first range, so "o'neil" becomes "O'Neil".
            startsWord =
                (before >= 32 && before <= 64) || (before >= 91 && before <= 96) || (before >= 123 && before <= 160);
        }
        result[i] = startsWord ? AText.at(i).toUpper() : AText.at(i).toLower();
    }
    return result;
}
