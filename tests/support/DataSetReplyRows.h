#pragma once

// The rows of a data-set reply (element 0 of "result", a data-set transfer object), each as the
// given columns' texts joined by "|"; none when the element holds no data set.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"

#include <QJsonValue>
#include <QStringList>

#include <memory>

inline QStringList DataSetReplyRows(const QJsonValue &aElement, const QStringList &aColumns)
{
    QStringList rows;
    const std::unique_ptr<TDatasetSimpleObj> transfer = TDatasetSimpleObj::FromJson(aElement);
    if (!transfer)
        return rows;
    TClientDataSet set;
    transfer->ToClientDataSet(set);
    for (set.First(); !set.Eof(); set.Next()) {
        QStringList cells;
        for (const QString &column : aColumns)
            cells.append(set.FieldByName(column).AsString());
        rows.append(cells.join(QLatin1Char('|')));
    }
    return rows;
}
