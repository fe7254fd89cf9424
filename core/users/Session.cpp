/*
 * Maps a server session's four properties to their columns and passes listing and deletion to
 * TDBHTTPSession.
 */
#include "core/users/Session.h"

#include "core/objects/ClassRegistry.h"
#include "core/users/DBClassesHTTPSession.h"

namespace {

// The start time is the one property whose column has another name, "Date".
const TPropertyAttributes HTTPSessionAttributes[] = {
    {"StartDateTime", THTTPSession::dtStartDateTime, DatabasePropertyType(diptDateTime), DatabaseFieldName("Date")},
    {"UserName", THTTPSession::strUserName, DatabasePropertyType(diptString), DatabaseFieldName("UserName")},
    {"SessionName", THTTPSession::strSessionName, DatabasePropertyType(diptString), DatabaseFieldName("SessionName")},
    {"ExpiresIn", THTTPSession::intExpiresIn, DatabasePropertyType(diptInteger), DatabaseFieldName("ExpiresIn")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(THTTPSession, TAutoDatabaseItem, "Session", HTTPSessionAttributes)

void THTTPSession::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBHTTPSession>(this));
}

void THTTPSession::OpenDataset(TClientDataSet *ADataSet)
{
    TDBHTTPSession::OpenDataset(ADataSet);
}

bool THTTPSession::DeleteFromDatabase(int Id, TdmMain *dmMain)
{
    // Deletion goes by the id given, not by this object's state, so a temporary actions object
    // without an owner is enough.
    TDBHTTPSession actions;
    return actions.DeleteFromDatabase(nullptr, Id, dmMain);
}

void RegisterSessionClasses()
{
    // Needed before the class can be created by name through the registry.
    RegisterClass(THTTPSession::StaticClass());
}
