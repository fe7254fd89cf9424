#pragma once

#include "core/app/MainDM.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/CustomObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/variant/Variant.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLoggingCategory>
#include <QString>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcTerritoryCalendar)

// What the calendar's and the ride designations' persistence share: the schema and separator of
// their procedures, reading their rows, their REST client and their actions object.
namespace CalendarAndSymbolRows {

inline const QString CalendarCRLF = QStringLiteral("\r\n");
inline const QString CalendarSchema = QStringLiteral("dbo");

inline TdmMain *CalendarModule(TdmMain *dmMain)
{
    return dmMain ? dmMain : GlobaldmMain();
}

inline QString IsoDay(TDateTime aDate)
{
    return aDate.Value() == 0 ? QString() : aDate.ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
}

inline int TextAsInteger(const QString &aText)
{
    bool ok = false;
    const int value = aText.trimmed().toInt(&ok);
    return ok ? value : 0;
}

// Opens a procedure into data set 1 and walks its rows; False (logged) when it could not be
// read. The data set is closed in every case.
template <class F>
inline bool OpenRows(TdmMain *dmMain, const QString &aProc, const QString &aParams, const char *aCaption, F &&aRow)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return false;
    bool result = false;
    try {
        result = module->StoredProcOpen(CalendarSchema, aProc, aParams, 1, false);
        if (result) {
            TClientDataSet &rows = *module->CustomDataSet(1);
            for (rows.First(); !rows.Eof(); rows.Next())
                aRow(rows);
        }
    } catch (const std::exception &e) {
        qCWarning(lcTerritoryCalendar).noquote() << aCaption << aProc << e.what();
        result = false;
    }
    module->StoredProcClose(1);
    return result;
}

// The same, but what the call raises reaches the caller (after the data set was closed); False
// when the procedure did not open.
template <class F> inline bool OpenRowsRaising(TdmMain *dmMain, const QString &aProc, const QString &aParams, F &&aRow)
{
    TdmMain *module = CalendarModule(dmMain);
    if (!module)
        return false;
    struct TCloseAtEnd
    {
        TdmMain *Module;
        ~TCloseAtEnd() { Module->StoredProcClose(1); }
    } closeAtEnd{module};
    if (!module->StoredProcOpen(CalendarSchema, aProc, aParams, 1, false))
        return false;
    TClientDataSet &rows = *module->CustomDataSet(1);
    for (rows.First(); !rows.Eof(); rows.Next())
        aRow(rows);
    return true;
}

inline bool FieldBool(const TClientDataSet &aRows, const char *aName)
{
    const TField *field = aRows.FindField(QLatin1String(aName));
    return field && field->AsBoolean();
}

// A state column: NULL stays Null.
inline Variant FieldState(const TClientDataSet &aRows, const QString &aName)
{
    const TField *field = aRows.FindField(aName);
    if (!field || field->IsNull())
        return Variant::Null();
    return Variant(field->AsBoolean());
}

inline void CopyStamps(TDatabaseItem &aItem, const TClientDataSet &aRows)
{
    if (const TField *id = aRows.FindField(QStringLiteral("ID")))
        aItem.SetId(id->AsInteger());
    const TField *created = aRows.FindField(QStringLiteral("CREATED"));
    const TField *modified = aRows.FindField(QStringLiteral("MODIFIED"));
    if (created && modified) {
        aItem.SetCreated(created->AsDateTime());
        aItem.SetModified(modified->AsDateTime());
    }
}

class TCalendarAndSymbolObjectFromJSON : public TCustomObjectFromJSON
{
public:
    using TCustomObjectFromJSON::TCustomObjectFromJSON;

    // The element 0 of a method's answer to a JSON body; nullopt after any failure.
    std::optional<QJsonValue> Post(const QString &aMethod, const QJsonObject &aBody)
    {
        const std::optional<QString> reply =
            PostCatching(aMethod, QString::fromUtf8(QJsonDocument(aBody).toJson(QJsonDocument::Compact)));
        return reply ? ReadEnvelope(*reply) : std::nullopt;
    }
};

class TDBCalendarAndSymbolActions : public TAutoDBTransActions
{
public:
    TDBCalendarAndSymbolActions(TObject *AOwner, const QString &aPrefix, const QString &aTable)
        : TAutoDBTransActions(AOwner, aPrefix, aTable)
    {
    }
    QString ClassName() const override { return QStringLiteral("TDBCalendarAndSymbolActions"); }
};

// Easter index (weekday, Monday = 1) to the offset from Easter Friday; -1 for none.
inline int CalendarEasterOffset(int aIndex)
{
    switch (aIndex) {
    case 5:
        return 0;
    case 6:
        return 1;
    case 7:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return -1;
    }
}

// Christmas index (day of month) to the offset from the 23rd; -1 for none.
inline int CalendarChristmasOffset(int aIndex)
{
    if (aIndex >= 23 && aIndex <= 31)
        return aIndex - 23;
    if (aIndex == 1 || aIndex == 2)
        return aIndex + 8;
    return -1;
}

} // namespace CalendarAndSymbolRows
