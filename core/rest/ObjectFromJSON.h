#pragma once

#include "core/rest/CustomObjectFromJSON.h"
#include "platform/datetime/DateTime.h"

#include <QList>

#include <memory>

class TDatabaseItem;
class TDatasetSimpleObj;

// The integer-array transfer object: {"FDynIntArray":[...]}.
class TIntArrSimpleObj
{
public:
    const QList<qint64> &FDynIntArray() const { return FItems; }
    void Add(qint64 aInt) { FItems.append(aInt); }
    // nullptr when "FDynIntArray" is missing or holds anything but integers.
    static std::unique_ptr<TIntArrSimpleObj> FromJson(const QJsonObject &aObject);

private:
    QList<qint64> FItems;
};

// The generic object and data-set methods of the server. Transfer objects returned belong to
// the caller; nullptr stands for "none" (the call failed or the reply was not an envelope).
class TObjectFromJSON : public TCustomObjectFromJSON
{
public:
    using TCustomObjectFromJSON::TCustomObjectFromJSON;

    [[nodiscard]] std::unique_ptr<TDatasetSimpleObj> GetDataSet(const QString &SchemaName,
                                                                const QString &StroredProcName, const QString &Params);
    [[nodiscard]] std::unique_ptr<TDatasetSimpleObj>
    updateGetDataSet(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
    [[nodiscard]] std::unique_ptr<TIntArrSimpleObj> GetIdList(const QString &SchemaName, const QString &StroredProcName,
                                                              const QString &AParams);
    [[nodiscard]] std::unique_ptr<TIntArrSimpleObj>
    updateGetIdList(const QString &SchemaName, const QString &StroredProcName, const QString &AParams);
    // The stored object's id, -1 on any failure.
    [[nodiscard]] qint64 SetObject(const QString &aClass, const QString &aStringObject);
    // The item's object JSON as it would be after JSONPrepare(false, false, true, true, true, false);
    // the caller's item itself is left as it is.
    [[nodiscard]] qint64 SetObject(const QString &aClass, const TDatabaseItem &aObject);

private:
    // Element 0 of the reply's bytes (nullopt: the call failed) when it is an object.
    [[nodiscard]] std::optional<QJsonObject> ElementObject(const std::optional<QByteArray> &aReply);
    // The data set of the reply's bytes: the packet's text is found in them without a JSON document
    // and stays there, shared, until the data set is loaded.
    [[nodiscard]] std::unique_ptr<TDatasetSimpleObj> DataSetElement(const std::optional<QByteArray> &aReply);
    static QString ProcBody(const QString &SchemaName, const QString &StroredProcName, const QString &Params);
};

// The server's clock through a REST client on aServerBaseURL with the given credentials: the
// local date-time of the server's "CurrentDateTime", 0 on any failure or a value <= 0.
[[nodiscard]] TDateTime GetServerDateTime(const QString &aServerBaseURL, const QString &aUserName,
                                          const QString &aPassword);
