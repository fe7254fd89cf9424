/*
 * Replaces text in two passes: it first collects the match positions, then builds the result from
 * Source. With rfIgnoreCase the positions come from an upper-cased copy, so they fit Source only
 * as long as that copy has the same length.
 */
#include "core/util/StrUtilsEx.h"

#include <vector>

namespace {

// Upper-cases each code unit on its own: a full Unicode upper-casing may change the length
// ("ß" -> "SS"), which would shift every later match position away from Source's.
QString UpperSameLength(const QString &aText)
{
    QString result = aText;
    for (QChar &c : result)
        c = c.toUpper();
    return result;
}

QString LowerSameLength(const QString &aText)
{
    QString result = aText;
    for (QChar &c : result)
        c = c.toLower();
    return result;
}

} // namespace

QString StringReplaceEx(const QString &Source, const QString &OldPattern, const QString &NewPattern,
                        TReplaceFlags Flags)
{
    if (Source.isEmpty())
        return QString();
    if (OldPattern.isEmpty())
        return Source;

    QString pattern = OldPattern;
    QString searched; // empty: search Source itself
    if (Flags.Contains(rfIgnoreCase)) {
        pattern = UpperSameLength(OldPattern);
        // A pattern that reads the same in both cases needs no upper-cased copy of Source.
        if (pattern != LowerSameLength(OldPattern))
            searched = UpperSameLength(Source);
    }
    const QString &text = searched.isNull() ? Source : searched;

    std::vector<qsizetype> matches;
    matches.reserve(32);
    qsizetype from = 0;
    while (true) {
        const qsizetype p = text.indexOf(pattern, from, Qt::CaseSensitive);
        if (p < 0)
            break;
        matches.push_back(p);
        if (!Flags.Contains(rfReplaceAll))
            break;
        // Going on behind the match keeps matches apart: "aa" in "aaa" is found once, at 0.
        // Replacements are not searched again, as the result is built later.
        from = p + pattern.size();
    }
    if (matches.empty())
        return Source;

    const qsizetype oldLength = OldPattern.size();
    // With equal lengths a replacement shifts nothing, so the collected positions stay right while
    // the copy is overwritten.
    if (NewPattern.size() == oldLength) {
        QString result = Source;
        for (const qsizetype p : matches)
            result.replace(p, oldLength, NewPattern);
        return result;
    }

    QString result;
    // The exact final length: 10 characters with 2 matches of 1 replaced by 3 give 10 + 2 x 2 =
    // 14.
    result.reserve(Source.size() + (NewPattern.size() - oldLength) * static_cast<qsizetype>(matches.size()));
    qsizetype copied = 0;
    for (const qsizetype p : matches) {
        result.append(QStringView(Source).mid(copied, p - copied));
        result.append(NewPattern);
        copied = p + oldLength;
    }
    result.append(QStringView(Source).mid(copied));
    return result;
}
