/*
 * Gives an attribute-mapped entity its typed arrays and carries one extra flag through creation,
 * copying and JSON. The sizing runs while the item is being created, from InitClass, and reads the
 * attributes of the actual class. Reading by id is passed to the actions object, which the item
 * must have.
 */
#include "core/objects/AutoDatabaseItem.h"

#include "core/objects/DBActions.h"
#include "core/util/JSONFieldReader.h"
#include "core/util/JSONObjectWriter.h"

#include <QJsonObject>

#include <array>

IMPLEMENT_PERSISTENT_CLASS(TAutoDatabaseItem, TDatabaseItem, "DBAutoClasses")

void TAutoDatabaseItem::AfterCreate(const TCreateArgs &aArgs)
{
    // The inherited call runs InitClass, so a flag value set in InitPropertyValues is overwritten
    // by the next line.
    TDatabaseItem::AfterCreate(aArgs);
    FWizardAsWindow = false;
}

void TAutoDatabaseItem::InitPropertyArrays()
{
    std::array<int, DatabaseItemPropertyTypeCount> counts{};
    // Three diptInteger properties, one of them pmWrite, give an integer array of length 2.
    for (const TPropertyAttributes *property : ClassProperties(ClassType()))
        if (property->PropertyType && property->PropertyType->PropertyMode() != pmWrite)
            ++counts[static_cast<std::size_t>(property->PropertyType->PropertyType())];
    // The list names all twelve kinds, so a kind the class does not use is set to length 0.
    for (TDatabaseItemPropertyType kind :
         {diptInteger, diptString, diptBoolean, diptDatabaseItem, diptDateTime, diptObjectList, diptVariant, diptByte,
          diptInt64, diptCurrency, diptFloat, diptPersistent})
        SetPropertyArrayLength(kind, counts[static_cast<std::size_t>(kind)]);
}

void TAutoDatabaseItem::Assign(const TBasicPersistent *Source)
{
    TDatabaseItem::Assign(Source);
    // A source of another class still goes through the base copy; the flag then keeps its value.
    if (const auto *source = dynamic_cast<const TAutoDatabaseItem *>(Source))
        FWizardAsWindow = source->FWizardAsWindow;
}

void TAutoDatabaseItem::FromJsonObject(const QJsonObject &aJson)
{
    TDatabaseItem::FromJsonObject(aJson);
    const TJSONFieldReader r(aJson, ClassName());
    FWizardAsWindow = r.Boolean(QStringLiteral("FWizardAsWindow"));
    // Only some server replies carry the tag under this spelling.
    if (r.Contains(QStringLiteral("FTag")))
        SetTag(r.Integer(QStringLiteral("FTag")));
}

void TAutoDatabaseItem::WriteJsonFields(TJSONObjectWriter &aJson, const TJSONPrepareOptions &aPrepare) const
{
    TDatabaseItem::WriteJsonFields(aJson, aPrepare);
    aJson.Bool("FWizardAsWindow", FWizardAsWindow);
}

bool TAutoDatabaseItem::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TAutoDatabaseItem::ReadFromDatabase(TClientDataSet *)
{
    RaiseBadlyInitialised();
}
