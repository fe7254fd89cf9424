/*
 * Turns a text column into rows of cells, one row per object and one cell per requested key.
 * Strict JSON parsing is tried first, and its result is used whole or not at all. When it refuses
 * the text, the column is stripped, cut into objects and searched for each key as plain text.
 */
#include "reports/model/CitizensJSONRows.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <optional>

namespace {

// Null and a missing key, which arrives as Undefined, both take the default branch and give an
// empty cell.
QString CitizensJSONCellText(const QJsonValue &aValue)
{
    switch (aValue.type()) {
    case QJsonValue::String:
        return aValue.toString();
    case QJsonValue::Double: {
        // Integers print without a decimal part, as the server wrote them.
        const double number = aValue.toDouble();
        // The integer is printed from toInteger because a double cannot hold every large one
        // exactly. For 2.5 toInteger gives 0, which differs, so the number prints as "2.5".
        const qint64 whole = aValue.toInteger();
        return static_cast<double>(whole) == number ? QString::number(whole) : QString::number(number, 'g', 17);
    }
    case QJsonValue::Bool:
        return aValue.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(aValue.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(aValue.toObject()).toJson(QJsonDocument::Compact));
    default:
        return {};
    }
}

// The rows of a valid array of objects; nullopt for anything else.
std::optional<QList<QStringList>> CitizensJSONRowsParsed(const QString &aColumn, const QStringList &aKeys)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(aColumn.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray array = document.array();
    QList<QStringList> rows;
    for (const QJsonValue &element : array) {
        // One element that is no object rejects the whole column, so rows from the two ways of
        // reading are never mixed.
        if (!element.isObject())
            return std::nullopt;
        const QJsonObject object = element.toObject();
        QStringList row;
        for (const QString &key : aKeys)
            row.append(CitizensJSONCellText(object.value(key)));
        rows.append(row);
    }
    return rows;
}

} // namespace

QString StripOuterChars(const QString &aText)
{
    return aText.size() < 2 ? QString() : aText.mid(1, aText.size() - 2);
}

QStringList SplitJSONObjects(const QString &aText)
{
    if (aText.isEmpty())
        return {};
    // The added ",{" makes the last object end in the separator too: {"a":"1"},{"a":"2"} is cut
    // into "a":"1" and "a":"2" plus an empty piece, which removeLast drops.
    const QString text = aText.mid(1) + QStringLiteral(",{");
    QStringList pieces = text.split(QStringLiteral("},{"));
    pieces.removeLast();
    return pieces;
}

QString JSONStringValue(const QString &aObject, const QString &aKey)
{
    const QString marker = QLatin1Char('"') + aKey + QStringLiteral("\":");
    const qsizetype at = aObject.indexOf(marker);
    if (at < 0)
        return {};
    // One character past the colon: the value's opening quote.
    const qsizetype start = at + marker.size() + 1;
    if (start > aObject.size())
        return {};
    // In "Num":"1","Name":"Bus" the value of Num runs from 7 to the separator at 8, giving 1. Name
    // has no separator after it, so the closing quote is left off and Bus remains.
    const qsizetype next = aObject.indexOf(QStringLiteral("\",\""), start);
    const qsizetype end = next >= 0 ? next : aObject.size() - 1;
    return end > start ? aObject.mid(start, end - start) : QString();
}

QList<QStringList> CitizensJSONRows(const QString &aColumn, const QStringList &aKeys)
{
    // An empty array is still a successful parse and returns no rows without reaching the text
    // routines.
    if (std::optional<QList<QStringList>> parsed = CitizensJSONRowsParsed(aColumn, aKeys))
        return *parsed;
    QList<QStringList> rows;
    for (const QString &object : SplitJSONObjects(StripOuterChars(aColumn))) {
        QStringList row;
        for (const QString &key : aKeys)
            row.append(JSONStringValue(object, key));
        rows.append(row);
    }
    return rows;
}
