// TDatabaseItem: the persistence and user-interface operations. The base knows no server method:
// it refuses with a message naming the missing override, or forwards to its actions object.
#include "core/objects/BasicClasses.h"

#include "core/objects/DBActions.h"
#include "core/objects/ItemScreens.h"
#include "core/util/NoImplementation.h"

#include <QJsonObject>

void TDatabaseItem::RaiseBadlyInitialised() const
{
    // The text ends in a space so that the class name can follow it directly.
    throw Exception(QStringLiteral("Błędnie zainicjowany obiekt ") + ClassName());
}

TDBActions &TDatabaseItem::RequireDBActions() const
{
    // Entity classes always create their actions object; without one the call is a programming
    // error, reported instead of dereferencing nothing.
    if (!FDBActions)
        RaiseBadlyInitialised();
    // Reached only with an actions object present, which relies on RaiseBadlyInitialised never
    // returning. The item keeps ownership; callers use the reference for one call and do not store
    // it.
    return *FDBActions;
}

void TDatabaseItem::Restore(int)
{
    // RaiseNoImplementation does not return, which is why the refusing methods below that promise
    // a result have no return statement. The first argument names the operation in the message,
    // with its parameters where overloads need telling apart.
    RaiseNoImplementation(QStringLiteral("Restore"), ClassName());
}

bool TDatabaseItem::DeleteFromDatabase(int, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("DeleteFromDatabase(id,dmMain)"), ClassName());
}

bool TDatabaseItem::DeleteFromDatabase(int, const QString &, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("DeleteFromDatabase(id,Guid)"), ClassName());
}

bool TDatabaseItem::DeleteFromDatabase(TDateTime, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("DeleteFromDatabase(ValidDate)"), ClassName());
}

bool TDatabaseItem::CanDeleteFromDatabase(TObject *)
{
    // Permission is granted by default, but the deletion itself still needs an override of
    // DeleteFromDatabase. A class with conditions of its own has to redefine this check.
    return true;
}

bool TDatabaseItem::CanDeleteFromDatabase(int, TdmMain *, QString &)
{
    // The text parameter is left as the caller passed it, so it says nothing when the answer is
    // true.
    return true;
}

bool TDatabaseItem::ReadFromDatabase(int)
{
    RaiseNoImplementation(QStringLiteral("ReadFromDatabase(Id:int)"), ClassName());
}

bool TDatabaseItem::ReadFromDatabase(const TVariantArray &)
{
    RaiseNoImplementation(QStringLiteral("ReadFromDatabase(Id:string)"), ClassName());
}

bool TDatabaseItem::ReadBaseFromDatabase(int)
{
    RaiseNoImplementation(QStringLiteral("ReadBaseFromDatabase(Id)"), ClassName());
}

bool TDatabaseItem::ReadFromDatabase(TDateTime)
{
    RaiseNoImplementation(QStringLiteral("ReadFromDatabase(ValidDate)"), ClassName());
}

bool TDatabaseItem::ReadDatabaseItemsFromDatabase()
{
    RaiseNoImplementation(QStringLiteral("ReadDatabaseItemsFromDatabase"), ClassName());
}

bool TDatabaseItem::WriteToDatabaseSQL()
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabaseSQL"), ClassName());
}

bool TDatabaseItem::WriteToDatabase()
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase"), ClassName());
}

bool TDatabaseItem::WriteToDatabase(int &, const QString &)
{
    // Raises before the result index is touched, so the caller's variable keeps its value.
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(ResultIndex,Guid)"), ClassName());
}

bool TDatabaseItem::WriteToDatabase(int &, const QString &, const TVariantArray &)
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(ResultIndex,Guid)"), ClassName());
}

bool TDatabaseItem::WriteToDatabase(const TVariantArray &)
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(AParams)"), ClassName());
}

bool TDatabaseItem::WriteToDatabaseFromJSON(const QString &)
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(AObj)"), ClassName());
}

bool TDatabaseItem::WriteToDatabaseFromJSON(const QJsonObject &)
{
    RaiseNoImplementation(QStringLiteral("WriteToDatabase(AObj)"), ClassName());
}

bool TDatabaseItem::RunProc(int AProcID, TObject *AOwner, const TVariantArray &AParams)
{
    // Passes on the AOwner it was given, while the User calls further down pass the item itself.
    return RequireDBActions().RunProc(AProcID, AOwner, AParams);
}

std::unique_ptr<TStringList> TDatabaseItem::Compare(int)
{
    // An empty pointer means that the class offers no comparison; callers must test it before use.
    // The overload taking an item answers the same way.
    return nullptr;
}

std::unique_ptr<TStringList> TDatabaseItem::Compare(const TDatabaseItem *)
{
    return nullptr;
}

void TDatabaseItem::Filter(TFilterList *)
{
    // Throws a type of its own rather than calling RaiseNoImplementation, so callers can catch
    // this case separately. The method name in the text is left empty.
    throw EImplementationDiscardException(NoImplementationText(QString(), ClassName()));
}

void TDatabaseItem::Filters(TFilterList *, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("Filters(Filter)"), ClassName());
}

void TDatabaseItem::Filters(TFilterList *, const TVariantArray &, TdmMain *)
{
    RaiseNoImplementation(QStringLiteral("Filters(Filter,aParams)"), ClassName());
}

bool TDatabaseItem::CanCopy()
{
    // Goes together with UserCopy, which refuses in the base. A class that supports copying has to
    // redefine both.
    return false;
}

bool TDatabaseItem::UserCopy(const TVariantArray &, int, int)
{
    RaiseNoImplementation(QStringLiteral("UserCopy"), ClassName());
}

bool TDatabaseItem::UserEdit(const TVariantArray &AParams, int ATop, int ALeft)
{
    // The parameters move to the end in the actions object's call: (AParams, ATop, ALeft) becomes
    // (this, ATop, ALeft, AParams). The other forwarding User calls do the same.
    return RequireDBActions().UserEdit(this, ATop, ALeft, AParams);
}

bool TDatabaseItem::UserInsert(const TVariantArray &AParams, int ATop, int ALeft)
{
    // Inserting goes through the screens found for this item and not through the actions object,
    // so it works without FDBActions. When no screens are found, the call is refused like any
    // operation without an override.
    if (const TItemScreens screens = FindItemScreens(*this))
        return screens(TItemScreen::Insert, *this, ATop, ALeft, AParams);
    RaiseNoImplementation(QStringLiteral("UserInsert"), ClassName());
}

void TDatabaseItem::UserShowProperty(const TVariantArray &AParams, int ATop, int ALeft)
{
    RequireDBActions().UserShowProperty(this, ATop, ALeft, AParams);
}

void TDatabaseItem::UserShowHistory(const TVariantArray &AParams, int ATop, int ALeft)
{
    RequireDBActions().UserShowHistory(this, ATop, ALeft, AParams);
}

bool TDatabaseItem::UserShowDuplicate(const TVariantArray &AParams, int ATop, int ALeft)
{
    return RequireDBActions().UserShowDuplicate(this, ATop, ALeft, AParams);
}

bool TDatabaseItem::UserChoice(const TVariantArray &AParams, int ATop, int ALeft)
{
    return RequireDBActions().UserChoice(this, ATop, ALeft, AParams);
}

bool TDatabaseItem::UserGetFromRemote()
{
    RaiseNoImplementation(QStringLiteral("UserGetFromRemote"), ClassName());
}

bool TDatabaseItem::IsType(const TVariantArray &)
{
    // The base makes no distinction and accepts any parameters; a class with several types has to
    // redefine it.
    return true;
}

QString TDatabaseItem::DisplayTypeName(const Variant &)
{
    return QString();
}

QString TDatabaseItem::DisplayTypeName()
{
    return QString();
}

QString TDatabaseItem::GetBeforeInsertParams()
{
    return QString();
}

void TDatabaseItem::SetBeforeInsertParams(const TVariantArray &) {}

bool TDatabaseItem::GetParamsBeforeInsert()
{
    // False goes with the empty text from GetBeforeInsertParams and the empty
    // SetBeforeInsertParams: by default an insert has no parameters to ask for or keep.
    return false;
}

QString TDatabaseItem::LogID() const
{
    // Gives the class and the id: a TDatabaseItem with FId 42 yields "TDatabaseItem(42)".
    return QStringLiteral("%1(%2)").arg(ClassName()).arg(FId);
}

QString TDatabaseItem::LogListName(int AIndex)
{
    // Built from the index alone, so 2 gives "List[2]" whether or not such a list exists; a class
    // can redefine it to give a readable name.
    return QStringLiteral("List[%1]").arg(AIndex);
}
