/*
 * Describes the card programme's stored properties and keeps one list of programmes for the whole
 * process. EnsureEMCardProgramList fills the list on first use, EMCardProgramList only looks at
 * it, and FreeEMCardProgramList drops it; the reading itself is passed on to TDBEMCardProgram.
 */
#include "cards/model/EMCardProgram.h"

#include "cards/model/EMCardProgramDBClasses.h"
#include "core/objects/DatabaseItemList.h"

namespace {

const TPropertyAttributes EMCardProgramAttributes[] = {
    {"ReadOnly", TEMCardProgram::boolReadOnly, DatabasePropertyType(diptBoolean), DatabaseFieldName("ReadOnly")},
    {"Description", TEMCardProgram::strDescription, DatabasePropertyType(diptString), DatabaseFieldName("Description")},
    {"Name", TEMCardProgram::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
};

std::unique_ptr<TDatabaseItemList> &ProgramList()
{
    // Created on the first call and empty until a read finishes.
    static std::unique_ptr<TDatabaseItemList> programs;
    return programs;
}

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TEMCardProgram, TAutoDatabaseItem, "EMCardProgram", EMCardProgramAttributes)

void TEMCardProgram::CreateDBActions()
{
    SetDBActions(std::make_unique<TDBEMCardProgram>(this));
}

void TEMCardProgram::ReadToCollection(TdmMain *admMain, TDatabaseItemList &aList)
{
    TDBEMCardProgram::ReadToCollection(admMain, aList);
}

void TEMCardProgram::ReadToStrings(TdmMain *admMain, TStringList &aList)
{
    TDBEMCardProgram::ReadToStrings(admMain, aList);
}

TDatabaseItemList *EMCardProgramList()
{
    return ProgramList().get();
}

TDatabaseItemList &EnsureEMCardProgramList(TdmMain *admMain)
{
    std::unique_ptr<TDatabaseItemList> &list = ProgramList();
    if (!list) {
        // Read into a local list first, so an exception leaves the shared one unset and the next
        // call reads again.
        auto read = std::make_unique<TDatabaseItemList>();
        TEMCardProgram::ReadToCollection(admMain, *read);
        list = std::move(read);
    }
    return *list;
}

void FreeEMCardProgramList()
{
    // Pointers and references handed out earlier are invalid after this; the next Ensure call
    // reads anew.
    ProgramList().reset();
}
