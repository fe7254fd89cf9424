#include "server/lists/ParamText.h"

#include <QRegularExpression>

namespace server {

bool ParamList::has(const QString &name) const
{
    for (const ProcParam &p : FItems) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

std::optional<QString> ParamList::value(const QString &name) const
{
    for (const ProcParam &p : FItems) {
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return p.value;
    }
    return std::nullopt;
}

QString ParamList::text(const QString &name, const QString &fallback) const
{
    return value(name).value_or(fallback);
}

qint64 ParamList::integer(const QString &name, qint64 fallback) const
{
    bool ok = false;
    const qint64 result = text(name).trimmed().toLongLong(&ok);
    return ok ? result : fallback;
}

namespace {

// Only the name is trimmed: a value travels exactly, blanks included (a password may end in one).
ProcParam parsePiece(const QString &piece)
{
    const qsizetype equals = piece.indexOf(QLatin1Char('='));
    QString name = (equals < 0 ? piece : piece.left(equals)).trimmed();
    if (name.startsWith(QLatin1Char('@')))
        name = name.mid(1).trimmed();
    ProcParam param;
    param.name = name;
    if (equals >= 0) {
        const QString value = piece.mid(equals + 1);
        if (!value.isEmpty())
            param.value = value;
    }
    return param;
}

} // namespace

ParamList parseParamText(const QString &text)
{
    // The client joins parameters with CR LF, with ", @" (stored procedures and functions), with
    // a bare "," before the next "@name=" (the attachment query of a person's document) or, in
    // paged list requests only, with "|" before the next "@name=". A "|" anywhere else is part of
    // a value.
    QStringList pieces;
    if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        static const QRegularExpression lineBreak(QStringLiteral("\r\n|\n|\r"));
        pieces = text.split(lineBreak);
    } else if (text.contains(QLatin1String(", @"))) {
        pieces = text.split(QLatin1String(", @"));
    } else if (text.contains(QLatin1String("|@"))) {
        pieces = text.split(QLatin1String("|@"));
    } else if (text.contains(QLatin1String(",@"))) {
        pieces = text.split(QLatin1String(",@"));
    } else {
        pieces = QStringList{text};
    }
    QList<ProcParam> items;
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        ProcParam param = parsePiece(piece);
        if (!param.name.isEmpty())
            items.append(std::move(param));
    }
    return ParamList(std::move(items));
}

ParamList parseParamArray(const QStringList &texts)
{
    return parseParamText(texts.join(QLatin1String("\r\n")));
}

} // namespace server
