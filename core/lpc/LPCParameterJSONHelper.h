#pragma once

#include <QJsonObject>
#include <QString>

#include <memory>

class TLPCParameter;

// The object JSON of an LPC parameter record as the server returns it, read by field name:
// "FId", "fToDelete", "fChanged", "FCreated" and "FModified" (UTC milliseconds since 1970, read
// as local time), and the Name and Params elements of "fStringProperties". A missing key or a
// value of the wrong type raises EConvertError.
struct TLPCParameterJSONHelper
{
    static std::unique_ptr<TLPCParameter> CreateFromJSON(const QString &AJSON);
    static std::unique_ptr<TLPCParameter> CreateFromJSON(const QJsonObject &AJSON);
    static void LoadFromJSON(TLPCParameter &AParameter, const QJsonObject &AJSON);
};
