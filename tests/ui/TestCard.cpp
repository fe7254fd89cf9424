/*
 * Maps a test card's name, code and kind to database fields and carries the card to and from the
 * server. The card's own read and write calls pass to its actions object, which exchanges the card
 * with the server through the generic object calls.
 */
#include "tests/ui/TestCard.h"

#include "core/app/Globals.h"
#include "core/objects/ClassRegistry.h"
#include "core/objects/DatabaseAttributes.h"
#include "core/rest/ObjectFromJSON.h"

namespace {

const TPropertyAttributes TestCardAttributes[] = {
    {"Name", TTestCard::spName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Code", TTestCard::spCode, DatabasePropertyType(diptString), DatabaseFieldName("Code")},
    {"Kind", TTestCard::ipKind, DatabasePropertyType(diptInteger), DatabaseFieldName("Kind")},
};

// Made anew for each request, so a change of server address or current user takes effect with the
// next call.
TObjectFromJSON Client()
{
    return TObjectFromJSON(ServerBaseURL(), CurrentUserLogin(), CurrentUserPassword());
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TTestCard, TAutoDatabaseItem, "UiTest", TestCardAttributes)

void TTestCard::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBTestCard>(this, QStringLiteral("TEST"), QStringLiteral("Card")));
}

bool TTestCard::ReadFromDatabase(int Id)
{
    return RequireDBActions().ReadFromDatabase(this, Id);
}

bool TTestCard::WriteToDatabase()
{
    return RequireDBActions().WriteToDatabase(this);
}

// ResultIndex is set to 0 whether or not the write succeeds, and the GUID is ignored.
bool TTestCard::WriteToDatabase(int &ResultIndex, const QString &)
{
    ResultIndex = 0;
    return WriteToDatabase();
}

// An owner that is not a TTestCard, or an empty reply, gives false before the card is touched.
bool TDBTestCard::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *card = dynamic_cast<TTestCard *>(AOwner);
    if (!card)
        return false;
    const QString json = Client().GetObject(card->ClassType().QualifiedName(), id);
    if (json.isEmpty())
        return false;
    card->FromJsonStr(json);
    return true;
}

bool TDBTestCard::WriteToDatabase(TObject *AOwner)
{
    auto *card = dynamic_cast<TTestCard *>(AOwner);
    if (!card)
        return false;
    const qint64 id = Client().SetObject(card->ClassType().QualifiedName(), *card);
    // The reply is the id of the stored object. Zero or less counts as a failed save, and the card
    // then keeps the id it had.
    if (id <= 0)
        return false;
    card->SetId(static_cast<int>(id));
    return true;
}

void RegisterTestCard()
{
    RegisterClass(TTestCard::StaticClass());
}
