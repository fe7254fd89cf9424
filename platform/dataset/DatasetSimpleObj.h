#pragma once

#include "platform/currency/Currency.h"
#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <vector>

class TClientDataSet;

struct TDataSetHeader
{
    QString Name;
    bool Required = false;
    int DataType = 0;
    int Size = 0;
};

struct TDataSetData
{
    bool IsNull = true;
    qint64 Int = 0;
    QString Str;
    Currency Curr;
    bool Bool = false;
    TDateTime DateTime;
    double Ext = 0;
};

// The data-set transfer object of the server's replies: {"FCols": [...], "FRows": [...],
// "FData": the Base64 of the data set's binary packet}. The program reads only "FData"; the
// server side fills it with FromDataSet.
class TDatasetSimpleObj
{
public:
    const std::vector<TDataSetHeader> &Cols() const { return FCols; }
    std::vector<TDataSetHeader> &Cols() { return FCols; }
    const std::vector<std::vector<TDataSetData>> &Rows() const { return FRows; }
    std::vector<std::vector<TDataSetData>> &Rows() { return FRows; }
    const QString &Data() const { return FData; }
    void SetData(const QString &aData)
    {
        FData = aData;
        FReply.clear();
        FReplyText = {};
    }
    // The packet's text as it stands in a reply's bytes (a JSON string's contents, escapes
    // unresolved, aText a part of aReply): the reply is kept, shared, not copied or made text, and
    // ToClientDataSet decodes it from there. Data() then stays empty.
    void SetDataFromReply(const QByteArray &aReply, QByteArrayView aText)
    {
        FData.clear();
        FReply = aReply;
        FReplyText = aText;
    }

    // Data := the Base64 of aDataSet's packet (a pending edit is posted first); with aLineBreaks
    // the text has CR LF after every 76 characters, as the platform's encoder writes it.
    void FromDataSet(TClientDataSet &aDataSet, bool aLineBreaks = true);
    // Loads Data into aDataSet and opens it. Raises EDatabaseError for text or a packet that is
    // not valid; aDataSet is then closed.
    void ToClientDataSet(TClientDataSet &aDataSet) const;
    void Clear(); // empties Cols and Rows

    // The object as the server writes it: FCols, FRows and FData. Date-times travel as integer
    // milliseconds since 1970 UTC, 64-bit integers exactly.
    QJsonObject ToJson() const;
    // Reads "FData" (the only member the program uses); a missing or non-text "FData" leaves Data
    // empty, which ToClientDataSet reports as an invalid packet. The object may be bare or as the
    // platform's JSON marshaller writes objects: {"type": ..., "id": ..., "fields": {"FCols" ...}}.
    static std::unique_ptr<TDatasetSimpleObj> FromJson(const QJsonObject &aObject);
    // The same, also for either form sent as JSON text inside a string; nullptr when aValue is
    // neither an object nor such a text.
    static std::unique_ptr<TDatasetSimpleObj> FromJson(const QJsonValue &aValue);

private:
    std::vector<TDataSetHeader> FCols;
    std::vector<std::vector<TDataSetData>> FRows;
    QString FData;
    QByteArray FReply;
    QByteArrayView FReplyText; // within FReply
};
