#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "platform/object/Object.h"

// The platform's string list: lines, each with an optional object; name=value access;
// delimited-text splitting and joining. Lookups by text ignore case unless CaseSensitive.
class TStringList : public TObject
{
public:
    TStringList() = default;
    explicit TStringList(bool aOwnsObjects) : FOwnsObjects(aOwnsObjects) {}
    ~TStringList() override;
    QString ClassName() const override { return QStringLiteral("TStringList"); }
    TStringList(const TStringList &) = delete;
    TStringList &operator=(const TStringList &) = delete;

    int Count() const { return static_cast<int>(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    // Raise EListError "List index out of bounds (N)" for a bad index.
    const QString &Strings(int aIndex) const;
    const QString &operator[](int aIndex) const { return Strings(aIndex); }
    void SetStrings(int aIndex, const QString &aText);
    TObject *Objects(int aIndex) const;
    void SetObjects(int aIndex, TObject *aObject);

    int Add(const QString &aText);
    int AddObject(const QString &aText, TObject *aObject);
    void Insert(int aIndex, const QString &aText, TObject *aObject = nullptr);
    void Delete(int aIndex);
    void Clear();
    void AddStrings(const QStringList &aLines);
    void Assign(const TStringList &aSource); // lines and objects, never owned objects' copies

    int IndexOf(const QString &aText) const;
    int IndexOfObject(const TObject *aObject) const;

    // name=value access. Names(i) is the text before the first separator ("" when none).
    QString Names(int aIndex) const;
    QString ValueFromIndex(int aIndex) const;
    int IndexOfName(const QString &aName) const;
    QString Values(const QString &aName) const;
    // Setting an empty value removes the line, as the platform does.
    void SetValues(const QString &aName, const QString &aValue);

    // Text: every line followed by LineBreak (CR LF); setting splits on CR LF, LF or CR.
    QString Text() const;
    void SetText(const QString &aText);

    QString DelimitedText() const;
    void SetDelimitedText(const QString &aText);
    QString CommaText() const;
    void SetCommaText(const QString &aText);

    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');
    QChar NameValueSeparator = QLatin1Char('=');
    bool StrictDelimiter = false;
    bool CaseSensitive = false;
    QString LineBreak = QStringLiteral("\r\n");

    void Sort();
    QStringList ToQStringList() const;
    bool OwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool aValue) { FOwnsObjects = aValue; }

private:
    struct Item
    {
        QString Text;
        TObject *Object = nullptr;
    };
    void CheckIndex(int aIndex) const;
    void FreeObject(TObject *aObject);
    Qt::CaseSensitivity Sensitivity() const { return CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive; }

    std::vector<Item> FItems;
    bool FOwnsObjects = false;
};

// The platform's ExtractStrings: splits aContent at any of aSeparators, skipping aWhiteSpace at
// the start of each item; quoted parts ('...' or "...") keep their separators and their quotes;
// empty items are dropped. CR and LF always separate. Returns the number of items added.
int ExtractStrings(const QString &aSeparators, const QString &aWhiteSpace, const QString &aContent,
                   TStringList &aStrings);
