#include "server/methods/BuildingRows.h"

#include "server/base/ServerError.h"

#include <QXmlStreamReader>

namespace server {

namespace {

[[noreturn]] void refuseRows(const QString &why)
{
    throw ServerError(
        400, "Bad Request",
        QStringLiteral("Niepoprawna lista numerów budynków: %1. Numery ulicy pozostały bez zmian.").arg(why));
}

} // namespace

QList<BuildingRow> parseBuildingRows(const QString &text)
{
    // The rows come without a root: one is put around them, so that a second root or text after
    // the rows is an error of the reader rather than something skipped.
    QXmlStreamReader reader(QStringLiteral("<rows>") + text + QStringLiteral("</rows>"));
    QList<BuildingRow> rows;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement: {
            ++depth;
            if (depth == 1)
                break;
            if (depth > 2 || reader.name() != QLatin1String("R"))
                refuseRows(QStringLiteral("nieoczekiwany element %1").arg(reader.name().toString()));
            const QXmlStreamAttributes attributes = reader.attributes();
            if (attributes.size() != 2 || !attributes.hasAttribute(QStringLiteral("I")) ||
                !attributes.hasAttribute(QStringLiteral("N")))
                refuseRows(QStringLiteral("wiersz musi mieć tylko atrybuty I oraz N"));
            bool ok = false;
            const qint64 id = attributes.value(QStringLiteral("I")).toLongLong(&ok);
            if (!ok || id < 0)
                refuseRows(QStringLiteral("niepoprawny identyfikator %1")
                               .arg(attributes.value(QStringLiteral("I")).toString()));
            const QString number = attributes.value(QStringLiteral("N")).toString().trimmed();
            if (number.isEmpty())
                refuseRows(QStringLiteral("pusty numer budynku"));
            if (number.size() > BuildingNumberMaxLength)
                refuseRows(QStringLiteral("numer budynku %1 jest dłuższy niż %2 znaków")
                               .arg(number)
                               .arg(BuildingNumberMaxLength));
            rows.append({id, number});
            break;
        }
        case QXmlStreamReader::EndElement:
            --depth;
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace())
                refuseRows(QStringLiteral("tekst między wierszami"));
            break;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::EndDocument:
        case QXmlStreamReader::Comment:
            break;
        case QXmlStreamReader::Invalid:
            break;
        default:
            refuseRows(QStringLiteral("nieoczekiwana treść"));
        }
    }
    if (reader.hasError())
        refuseRows(QStringLiteral("błąd składni w kolumnie %1").arg(reader.columnNumber()));
    return rows;
}

} // namespace server
