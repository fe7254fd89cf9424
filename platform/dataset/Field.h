#pragma once

#include "platform/dataset/FieldTypes.h"
#include "platform/variant/Variant.h"

#include <QByteArray>
#include <QString>

class TClientDataSet;
struct TColumn;

// A field of an open data set: reads and writes one column of the data set's current record (or
// of the record being edited). A NULL cell reads as 0, "", False, date 0 through the typed
// accessors and as Null through AsVariant. Other conversions are the platform's (the Variant's):
// a text field read AsInteger parses its text and raises EConvertError when it is not a number.
// Fields belong to their data set and live while it is open.
class TField
{
public:
    TField(TClientDataSet &aDataSet, int aColumn);
    TField(const TField &) = delete;
    TField &operator=(const TField &) = delete;

    TClientDataSet &DataSet() const { return FDataSet; }
    const QString &FieldName() const;
    TFieldType DataType() const;
    int Size() const;
    bool Required() const;
    // 0-based position among the fields. Setting it moves the field there (the fields between
    // shift by one); the data stay where they are, so FieldNo and StoreColumn do not change.
    int Index() const { return FIndex; }
    void SetIndex(int aIndex);
    int FieldNo() const { return FColumn + 1; }
    // The field's column in the data set's store (TDataStore::Column).
    int StoreColumn() const { return FColumn; }
    // Free for the program's use (list frames mark their sort column here).
    int Tag() const { return FTag; }
    void SetTag(int aTag) { FTag = aTag; }
    // What a grid shows: the column's title (the field name until set), the format of its values
    // and whether it is shown at all.
    QString DisplayLabel() const { return FDisplayLabel.isEmpty() ? FieldName() : FDisplayLabel; }
    void SetDisplayLabel(const QString &aLabel) { FDisplayLabel = aLabel; }
    const QString &DisplayFormat() const { return FDisplayFormat; }
    void SetDisplayFormat(const QString &aFormat) { FDisplayFormat = aFormat; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool aVisible) { FVisible = aVisible; }

    bool IsNull() const;
    qint32 AsInteger() const;
    qint64 AsLargeInt() const;
    QString AsString() const; // dates as yyyy-MM-dd, times as HH:mm:ss, date-times as both
    bool AsBoolean() const;
    double AsFloat() const;
    Currency AsCurrency() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const; // a blob's bytes; a text's UTF-8
    Variant AsVariant() const;  // Null, or a value of the field's own kind
    Variant Value() const { return AsVariant(); }

    // Setters need the data set in edit or insert state ("Dataset not in edit or insert mode").
    void SetAsInteger(qint32 aValue);
    void SetAsLargeInt(qint64 aValue);
    void SetAsString(const QString &aValue);
    void SetAsBoolean(bool aValue);
    void SetAsFloat(double aValue);
    void SetAsCurrency(Currency aValue);
    void SetAsDateTime(TDateTime aValue);
    void SetAsBytes(const QByteArray &aValue);
    void SetAsVariant(const Variant &aValue);
    void SetValue(const Variant &aValue) { SetAsVariant(aValue); }
    void Clear(); // makes the value NULL

private:
    const TColumn &Column() const;
    // The current record's number in the store when the value is to be read from there; -1 when
    // it comes from the edit buffer or there is no record.
    qint64 StoreRecord() const;

    friend class TClientDataSet;

    TClientDataSet &FDataSet;
    int FColumn;
    int FIndex;
    int FTag = 0;
    QString FDisplayLabel;
    QString FDisplayFormat;
    bool FVisible = true;
};
