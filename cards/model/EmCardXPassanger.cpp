/*
 * Implements the assignment record that ties a card to a person. Its values live in the property
 * arrays of the base class, the card is a sub-item created with the record, and the print-out is a
 * separate field. Reading and writing go through the record's actions object, while the static
 * ticket methods call the actions class directly and need no record.
 */
#include "cards/model/EmCardXPassanger.h"

#include "cards/model/DBClassesEmCardXPassanger.h"
#include "cards/model/EmCard.h"

#include <QJsonDocument>

IMPLEMENT_PERSISTENT_CLASS(TEmCardXPassanger, TDatabaseItem, "EmCardXPassanger")

void TEmCardXPassanger::AfterCreate(const TCreateArgs &aArgs)
{
    TDatabaseItem::AfterCreate(aArgs);
    Clear();
    // Comes after Clear so that a new record starts as unchanged whatever clearing did to the
    // flag.
    SetChanged(false);
}

void TEmCardXPassanger::InitPropertyArrays()
{
    // Each length is the closing count of its enum, so a new index must be added before that count
    // to get a slot.
    SafeSetPropertyArrayLength(diptInteger, intCount);
    SafeSetPropertyArrayLength(diptInt64, int64Count);
    SafeSetPropertyArrayLength(diptDateTime, dtCount);
    SafeSetPropertyArrayLength(diptString, strCount);
    SafeSetPropertyArrayLength(diptDatabaseItem, itemCount);
}

void TEmCardXPassanger::CreateProperties()
{
    CreateDatabaseItemProperty(TEmCard::StaticClass(), itemEMcard, static_cast<TDatabaseItem *>(this));
}

void TEmCardXPassanger::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBEmCardXPassangerActions>(this));
}

TEmCard *TEmCardXPassanger::EMcard() const
{
    // The cast relies on CreateProperties having made this slot with the class of TEmCard.
    return static_cast<TEmCard *>(GetDatabaseItemProperty(itemEMcard));
}

void TEmCardXPassanger::Assign(const TBasicPersistent *Source)
{
    TDatabaseItem::Assign(Source);
    // The print-out lies outside the property arrays, so it is copied here; a source of another
    // class leaves it as it was.
    if (const auto *source = dynamic_cast<const TEmCardXPassanger *>(Source))
        FPrintOut = source->FPrintOut;
}

void TEmCardXPassanger::Clear()
{
    TDatabaseItem::Clear();
    FPrintOut.clear();
}

bool TEmCardXPassanger::ReadFromDatabase(int aId)
{
    return RequireDBActions().ReadFromDatabase(this, aId);
}

bool TEmCardXPassanger::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

bool TEmCardXPassanger::WriteToDatabase(int &, const QString &)
{
    return false;
}

bool TEmCardXPassanger::DeleteFromDatabase(int, TdmMain *)
{
    return false;
}

bool TEmCardXPassanger::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}

QString TEmCardXPassanger::WriteFromJSON(const QJsonObject &AObj, TdmMain *aDmMain)
{
    // Goes through text because CreateFromJSON takes only text; JSON without a card raises from
    // here instead of giving an empty result.
    const std::unique_ptr<TEmCardXPassanger> record =
        CreateFromJSON(QString::fromUtf8(QJsonDocument(AObj).toJson(QJsonDocument::Compact)));
    record->SetdmMain(aDmMain);
    if (!record->WriteToDatabase())
        return {};
    // Collected only after the write, which puts the server's ids into the record and its card.
    return QString::fromUtf8(QJsonDocument(record->GetObjectIdList()).toJson(QJsonDocument::Compact));
}

void TEmCardXPassanger::UpdateFirstTicket(TdmMain *AdmMain, quint32 ACardNumber, TDateTime aSaleDate,
                                          const QString &aTicketNumberBM)
{
    TDBEmCardXPassangerActions::UpdateFirstTicket(AdmMain, ACardNumber, aSaleDate, aTicketNumberBM);
}

int TEmCardXPassanger::IDFromCardNumber(TdmMain *AdmMain, quint32 ACardNumber)
{
    return TDBEmCardXPassangerActions::IDFromCardNumber(AdmMain, ACardNumber);
}

void TEmCardXPassanger::UserShowProperty(const TVariantArray &, int, int) {}
