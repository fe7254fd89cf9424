/*
 * Moves a data-set row into an attribute-mapped item and deletes a stored one through a procedure
 * whose name is built from prefix and table. CopyFromDatabase takes its column list from the
 * item's class, converts each field by property kind and hands it to the matching setter, then
 * clears the change mark. The sub-item hooks do nothing here and report success. A delete that
 * throws ends in an error box and false, so the caller gets no exception of the two caught types.
 */
#include "core/objects/AutoDBTransActions.h"

#include "core/objects/AutoDatabaseItem.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StrUtils.h"

bool TAutoDBTransActions::CopyFromDatabase(TDatabaseItem *item, const TClientDataSet &dataSet)
{
    for (const TPropertyAttributes *property : ClassProperties(item->ClassType())) {
        // InitPropertyArrays sizes no slot for a pmWrite property, so it must be skipped here too.
        if (!property->PropertyType || !property->FieldName || property->PropertyType->PropertyMode() == pmWrite)
            continue;
        // These kinds are refused before their column is looked up. The properties copied in
        // earlier rounds keep their new values when this raises.
        const TDatabaseItemPropertyType kind = property->PropertyType->PropertyType();
        if (kind == diptCurrency || kind == diptDatabaseItem || kind == diptPersistent || kind == diptObjectList)
            throw Exception(QStringLiteral("CopyFromDatabase: Brak obsługi TDatabaseItemPropertyType = %1")
                                .arg(static_cast<int>(kind)));
        // A mapped column comes back as a reference and is taken to exist, while the three base
        // columns further down are looked up by pointer and may be absent.
        const TField &field = dataSet.FieldByName(property->FieldName->FieldName());
        const int ix = property->Index;
        switch (kind) {
        case diptByte:
            // The cast keeps the low eight bits: 200 stays 200, but 300 would arrive as 44.
            item->SetByteProperty(ix, static_cast<quint8>(field.AsInteger()));
            break;
        case diptInteger:
            item->SetIntegerProperty(ix, field.AsInteger());
            break;
        case diptInt64:
            item->SetInt64Property(ix, field.AsLargeInt());
            break;
        case diptBoolean:
            item->SetBooleanProperty(ix, field.AsBoolean());
            break;
        case diptFloat:
            item->SetDoubleProperty(ix, field.AsFloat());
            break;
        case diptDateTime:
            item->SetDateTimeProperty(ix, field.AsDateTime());
            break;
        case diptString:
            item->SetStringProperty(ix, field.AsString());
            break;
        default:
            // With four kinds refused above and seven handled, only diptVariant gets here.
            item->SetVariantProperty(ix, field.AsVariant());
            break;
        }
    }
    if (const TField *id = dataSet.FindField(QStringLiteral("ID")))
        item->SetId(id->AsInteger());
    const TField *created = dataSet.FindField(QStringLiteral("CREATED"));
    const TField *modified = dataSet.FindField(QStringLiteral("MODIFIED"));
    // The two dates go in as a pair: a row with just one of the columns leaves both as they were.
    if (created && modified) {
        item->SetCreated(created->AsDateTime());
        item->SetModified(modified->AsDateTime());
    }
    // Must stay last. SetId, SetCreated and SetModified mark the item changed when the value
    // differs, so a freshly read row would otherwise count as edited.
    item->SetChanged(false);
    return true;
}

bool TAutoDBTransActions::ReadSubItemsFromDatabase(TObject *)
{
    return true;
}

bool TAutoDBTransActions::WriteSubItemsToDatabase(TObject *, int &, const QString &)
{
    // ResultIndex stays as the caller passed it.
    return true;
}

bool TAutoDBTransActions::WritePropertyItemsToDatabase(TObject *, int &, const QString &)
{
    return true;
}

bool TAutoDBTransActions::DeleteFromDatabase(const QString &APrefix, const QString &ABaseTableName, int AId,
                                             TdmMain *dmMain)
{
    return DeleteFromDatabase(APrefix, ABaseTableName, AId, QString(), dmMain);
}

bool TAutoDBTransActions::DeleteFromDatabase(const QString &APrefix, const QString &ABaseTableName, int AId,
                                             const QString &, TdmMain *dmMain)
{
    QString message;
    try {
        // With prefix "A", table "Item" and id 7 this calls A_Item_Delete with "@Id=7". A result
        // other than 1 gives false without an error box, as only an exception reaches the code
        // below.
        return DataModuleStoredProc(dmMain, QStringLiteral("dbo"),
                                    APrefix + QLatin1Char('_') + ABaseTableName + QStringLiteral("_Delete"),
                                    QStringLiteral("@Id=") + QString::number(AId)) == 1;
    } catch (const Exception &e) {
        message = e.Message();
    } catch (const std::exception &e) {
        message = QString::fromUtf8(e.what());
    }
    // The server puts its own explanation after the first line break; the lines before it name
    // only the failed call.
    const QString trimmed = Trim(message);
    // Trimming first keeps a trailing line break from being taken for the separator. "Call
    // failed\r\nRecord in use" is cut at the line feed and shows "Record in use"; a one-line
    // message is shown whole under the fixed heading.
    const qsizetype lineFeed = trimmed.indexOf(QLatin1Char('\n'));
    UserMessages().ShowError(lineFeed >= 0
                                 ? Trim(trimmed.mid(lineFeed))
                                 : QStringLiteral("Błąd wywołania funkcji TAutoDatabaseItem :\r\n") + message);
    return false;
}

QString TAutoDBTransActions::SQLFormatDateTime(TDateTime ADateTime)
{
    const QString date = ADateTime.ToQDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Only an exact zero drops the time: half a second past midnight still prints " 00:00:00",
    // because the format below has no fractions.
    if (ADateTime.TimePart() == 0.0)
        return date;
    return date + QLatin1Char(' ') + ADateTime.ToQTime().toString(QStringLiteral("HH:mm:ss"));
}
