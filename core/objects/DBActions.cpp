/*
 * Supplies the default behaviour behind an item's database and screen actions, which derived
 * classes replace where they can do more. A default either answers false, raises a
 * no-implementation error naming the class, or, for edit, insert, property and history, hands the
 * item to the screens found for it. The remaining methods are helpers that walk from the owner
 * item to its own owner, turn server error texts into messages and build stored procedure names.
 */
#include "core/objects/DBActions.h"

#include "core/objects/BasicClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/ItemScreens.h"
#include "core/util/NoImplementation.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"

#include <algorithm>

// Null both when there is no owner and when the owner is not a TDatabaseItem, so callers must test
// the result.
TDatabaseItem *TDBActions::OwnerItem() const
{
    return dynamic_cast<TDatabaseItem *>(fOwner);
}

TdmMain *TDBActions::dmMain() const
{
    // The data module set on this object wins; the global one is looked up at each call, so a
    // later change of it is seen.
    return FdmMain ? FdmMain : GlobaldmMain();
}

bool TDBActions::DeleteFromDatabase(TObject *, int, TdmMain *)
{
    return false;
}

bool TDBActions::DeleteFromDatabase(TObject *, int, const QString &, TdmMain *)
{
    return false;
}

bool TDBActions::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    return false;
}

bool TDBActions::DeleteFromDatabase(int, const QString &, const QString &, TdmMain *)
{
    return false;
}

bool TDBActions::DeleteFromDatabase(int, const QString &, const QString &, int &, const QString &, TdmMain *)
{
    return false;
}

bool TDBActions::ReadFromDatabase(TObject *, int)
{
    return false;
}

bool TDBActions::ReadFromDatabase(TObject *, const TVariantArray &)
{
    return false;
}

bool TDBActions::ReadItemsFromDatabase(TObject *, int)
{
    return false;
}

bool TDBActions::ReadBaseFromDatabase(TObject *, int)
{
    return false;
}

bool TDBActions::RunProc(int, TObject *, const TVariantArray &)
{
    return false;
}

bool TDBActions::WriteToDatabaseSQL(TObject *)
{
    return false;
}

bool TDBActions::WriteToDatabaseSQL(TObject *, int &, const QString &, TStringList *)
{
    return false;
}

bool TDBActions::WriteToDatabase(TObject *, const TVariantArray &)
{
    return false;
}

// Unlike the other write overloads, which answer false, this one raises, so a class written
// through it must override it.
bool TDBActions::WriteToDatabase(TObject *)
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(AOwner)"), ClassName());
}

bool TDBActions::WriteToDatabase(TObject *, int &, const QString &)
{
    return false;
}

bool TDBActions::WriteToDatabase(TObject *, int &, const QString &, const TVariantArray &)
{
    return false;
}

void TDBActions::Filters(TFilterList *, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("Filters(AFilter)"), ClassName());
}

void TDBActions::Filters(TFilterList *, const TVariantArray &, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("Filters(AFilter,aParams)"), ClassName());
}

void TDBActions::Filter(TObject *, TFilterList *)
{
    RaiseNoImplementation(QStringLiteral("Filter(AOwner,AFilter)"), ClassName());
}

bool TDBActions::UserEdit(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams)
{
    // The raise below is reached when AOwner is null, is not a TDatabaseItem or has no screens.
    // Otherwise the screens' own answer is returned, false included.
    if (auto *item = dynamic_cast<TDatabaseItem *>(AOwner))
        if (const TItemScreens screens = FindItemScreens(*item))
            return screens(TItemScreen::Edit, *item, ATop, ALeft, AParams);
    RaiseNoImplementation(QStringLiteral("UserEdit"), ClassName());
}

bool TDBActions::UserInsert(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams)
{
    if (auto *item = dynamic_cast<TDatabaseItem *>(AOwner))
        if (const TItemScreens screens = FindItemScreens(*item))
            return screens(TItemScreen::Insert, *item, ATop, ALeft, AParams);
    RaiseNoImplementation(QStringLiteral("UserInsert"), ClassName());
}

void TDBActions::UserShowProperty(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams)
{
    if (auto *item = dynamic_cast<TDatabaseItem *>(AOwner))
        if (const TItemScreens screens = FindItemScreens(*item)) {
            (void)screens(TItemScreen::ShowProperty, *item, ATop, ALeft, AParams);
            // Without this return a successful display would run on into the raise below.
            return;
        }
    RaiseNoImplementation(QStringLiteral("UserShowProperty"), ClassName());
}

void TDBActions::UserShowHistory(TObject *AOwner, int ATop, int ALeft, const TVariantArray &AParams)
{
    if (auto *item = dynamic_cast<TDatabaseItem *>(AOwner))
        if (const TItemScreens screens = FindItemScreens(*item)) {
            (void)screens(TItemScreen::ShowHistory, *item, ATop, ALeft, AParams);
            return;
        }
    RaiseNoImplementation(QStringLiteral("UserShowHistory"), ClassName());
}

bool TDBActions::UserShowDuplicate(TObject *, int, int, const TVariantArray &)
{
    return false;
}

bool TDBActions::UserCopy(TObject *, int, int, const TVariantArray &)
{
    RaiseNoImplementation(QStringLiteral("UserCopy"), ClassName());
}

bool TDBActions::UserChoice(TObject *, int, int, const TVariantArray &)
{
    RaiseNoImplementation(QStringLiteral("UserChoice"), ClassName());
}

void TDBActions::GetTransactionValues(TObject *, TClientDataSet *) {}

void TDBActions::GetTransactionValuesFrom(TObject *AOwner, TObject *aDS)
{
    // A null or any other kind of object is passed over silently, leaving nothing filled in.
    if (auto *dataSet = dynamic_cast<TClientDataSet *>(aDS))
        GetTransactionValues(AOwner, dataSet);
}

void TDBActions::ChangeProgress(int ACurrent, int AMax) const
{
    if (fOnChangeProgress)
        fOnChangeProgress(ACurrent, AMax);
}

QString TDBActions::TransOwnerValueSet() const
{
    const TDatabaseItem *item = OwnerItem();
    // Two steps up are needed: from these actions to their item, then to that item's owner and its
    // actions. A gap at any step gives an empty name.
    if (!item || !item->Owner() || !item->Owner()->DBActions())
        return QString();
    return item->Owner()->DBActions()->TransValueSet();
}

// Reads AParams from AStartIndex as pairs of a pattern list and the message to show for it. The
// first pair that matches wins, so narrower patterns must stand before broader ones.
QString TDBActions::ResolveError(const QString &AExceptionMsg, const QStringList &AParams, int AStartIndex)
{
    // With 5 entries and a start of 1 the pairs begin at 1 and 3, and the loop ends at 5. A last
    // entry without a partner is ignored, and a negative start counts as 0.
    for (qsizetype i = std::max(AStartIndex, 0); i + 1 < AParams.size(); i += 2) {
        QString patternList = AParams.at(i);
        // "&PK_;Person" matches only a text holding both parts, while "PK_;Person" is content with
        // either. The mark is cut off before splitting, or it would become part of the first
        // pattern.
        const bool needsAll = patternList.startsWith(QLatin1Char('&'));
        if (needsAll)
            patternList.remove(0, 1);
        TStringList patterns;
        patterns.Delimiter = QLatin1Char(';');
        patterns.SetDelimitedText(patternList);
        // An empty pattern never occurs, as the platform's Pos never finds an empty text.
        const auto occurs = [&AExceptionMsg](const QString &aPattern) {
            // An empty pattern therefore makes an "&" list fail but does not affect a list where
            // one hit is enough.
            return !aPattern.isEmpty() && AExceptionMsg.contains(aPattern, Qt::CaseInsensitive);
        };
        const QStringList list = patterns.ToQStringList();
        const bool matched =
            needsAll ? std::all_of(list.begin(), list.end(), occurs) : std::any_of(list.begin(), list.end(), occurs);
        if (matched)
            return AParams.at(i + 1);
    }
    // With no match the server's text goes back unchanged, so the caller still has something to
    // show.
    return AExceptionMsg;
}

QString TDBActions::WriteStoredProcName(const QString &APrefix, int aId) const
{
    // The owner's class name is part of the result, so there is no usable name without an owner.
    if (!fOwner)
        throw Exception(QStringLiteral("%1.WriteStoredProcName: brak obiektu właściciela").arg(ClassName()));
    // Drops the first letter of the class name: for an owner of class TPerson and the prefix
    // "ADMIN_", id 0 gives "ADMIN_Person_Insert" and id 7 "ADMIN_Person_Update". Any id but 0, a
    // negative one too, means an update.
    return APrefix + fOwner->ClassName().mid(1) + QLatin1Char('_') +
           (aId != 0 ? QStringLiteral("Update") : QStringLiteral("Insert"));
}
