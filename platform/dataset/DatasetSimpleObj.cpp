/*
 * Carries a data set between a TClientDataSet and JSON as Base64 packet text. FromDataSet and
 * FromJson put that text in FData, while ToClientDataSet takes it either from there or from a
 * reply kept by SetDataFromReply. FCols and FRows only travel outward through ToJson; loading a
 * data set does not consult them.
 */
#include "platform/dataset/DatasetSimpleObj.h"

#include "platform/dataset/Base64.h"
#include "platform/dataset/DataSet.h"

#include <QJsonArray>
#include <QJsonDocument>

void TDatasetSimpleObj::FromDataSet(TClientDataSet &aDataSet, bool aLineBreaks)
{
    FData = QString::fromLatin1(EncodePacketBase64(aDataSet.SaveToBytes(), aLineBreaks));
}

void TDatasetSimpleObj::ToClientDataSet(TClientDataSet &aDataSet) const
{
    // A null FReply, not an empty FReplyText, selects the FData route; SetData clears FReply and
    // so switches back to it.
    if (!FReply.isNull())
        aDataSet.LoadFromJsonBase64(FReplyText);
    else
        aDataSet.LoadFromBase64(QStringView(FData));
}

void TDatasetSimpleObj::Clear()
{
    FCols.clear();
    FRows.clear();
}

QJsonObject TDatasetSimpleObj::ToJson() const
{
    QJsonArray cols;
    for (const TDataSetHeader &col : FCols)
        cols.append(QJsonObject{{QStringLiteral("Name"), col.Name},
                                {QStringLiteral("Required"), col.Required},
                                {QStringLiteral("DataType"), col.DataType},
                                {QStringLiteral("Size"), col.Size}});
    QJsonArray rows;
    for (const auto &row : FRows) {
        QJsonArray cells;
        // A cell writes all its value members even when IsNull is true, so the flag alone tells
        // NULL from a real zero or empty text.
        for (const TDataSetData &cell : row)
            cells.append(QJsonObject{{QStringLiteral("IsNull"), cell.IsNull},
                                     {QStringLiteral("Int"), cell.Int},
                                     {QStringLiteral("Str"), cell.Str},
                                     {QStringLiteral("Curr"), cell.Curr.ToDouble()},
                                     {QStringLiteral("Bool"), cell.Bool},
                                     {QStringLiteral("DateTime"), cell.DateTime.ToUnixMSec()},
                                     {QStringLiteral("Ext"), cell.Ext}});
        rows.append(cells);
    }
    return QJsonObject{
        {QStringLiteral("FCols"), cols}, {QStringLiteral("FRows"), rows}, {QStringLiteral("FData"), FData}};
}

std::unique_ptr<TDatasetSimpleObj> TDatasetSimpleObj::FromJson(const QJsonObject &aObject)
{
    const QJsonValue fields = aObject.value(QStringLiteral("fields"));
    // A top-level "FData" wins over "fields". The conditional yields a temporary QJsonObject,
    // which this const reference keeps alive to the end of the function.
    const QJsonObject &members =
        !aObject.contains(QStringLiteral("FData")) && fields.isObject() ? fields.toObject() : aObject;
    auto result = std::make_unique<TDatasetSimpleObj>();
    result->FData = members.value(QStringLiteral("FData")).toString();
    return result;
}

std::unique_ptr<TDatasetSimpleObj> TDatasetSimpleObj::FromJson(const QJsonValue &aValue)
{
    if (aValue.isObject())
        return FromJson(aValue.toObject());
    if (!aValue.isString())
        return nullptr;
    // Text that does not parse gives a null document, so it ends in nullptr just like a JSON
    // array.
    const QJsonDocument document = QJsonDocument::fromJson(aValue.toString().toUtf8());
    return document.isObject() ? FromJson(document.object()) : nullptr;
}
