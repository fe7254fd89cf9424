/*
 * Reads the card programmes from the server and hands them to a list or to a string list. Both
 * public reads empty their target and then share ReadPrograms, which builds one object per record
 * through ReadFromDataSet and passes its ownership to a callback. The callback alone decides where
 * the object goes.
 */
#include "cards/model/EMCardProgramDBClasses.h"

#include "cards/model/EMCardProgram.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"

#include <QScopeGuard>

#include <functional>

namespace {

// The general-purpose data set the programmes are read into.
constexpr int ProgramDataSetTag = 3;

// One programme per row of "SLS_EMCardProgram_GETALL", handed to aTake; nothing when the
// procedure cannot be opened (its failure is shown). The data set is closed afterwards.
void ReadPrograms(TdmMain *admMain, const std::function<void(std::unique_ptr<TEMCardProgram>)> &aTake)
{
    const TDataModuleRef module = RequireDataModule(admMain);
    // Declared before the open, so the data set is closed on every way out, including an exception
    // from the callback.
    const auto close = qScopeGuard([&module] { module.StoredProcClose(ProgramDataSetTag); });
    if (!module.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("SLS_EMCardProgram_GETALL"), QString(),
                               ProgramDataSetTag, true))
        return;
    TClientDataSet &rows = *module.CustomDataSet(ProgramDataSetTag);
    for (rows.First(); !rows.Eof(); rows.Next()) {
        std::unique_ptr<TEMCardProgram> program = Create<TEMCardProgram>();
        TDBEMCardProgram::ReadFromDataSet(*program, rows);
        aTake(std::move(program));
    }
}

} // namespace

void TDBEMCardProgram::ReadToCollection(TdmMain *admMain, TDatabaseItemList &aList)
{
    aList.Clear();
    ReadPrograms(admMain, [&aList](std::unique_ptr<TEMCardProgram> aProgram) { aList.Add(std::move(aProgram)); });
}

void TDBEMCardProgram::ReadToStrings(TdmMain *admMain, TStringList &aList)
{
    aList.Clear();
    ReadPrograms(admMain, [&aList](std::unique_ptr<TEMCardProgram> aProgram) {
        // The name is taken before release(), because the order in which a call's arguments are
        // evaluated is not fixed and the pointer could already be empty.
        const QString name = aProgram->Name();
        aList.AddObject(name, aProgram.release());
    });
}

bool TDBEMCardProgram::ReadFromDataSet(TEMCardProgram &AObj, const TClientDataSet &ADS)
{
    AObj.SetId(ADS.FieldByName(QStringLiteral("ID")).AsInteger());
    AObj.SetName(ADS.FieldByName(QStringLiteral("Name")).AsString());
    AObj.SetDescription(ADS.FieldByName(QStringLiteral("Description")).AsString());
    AObj.SetReadOnly(ADS.FieldByName(QStringLiteral("ReadOnly")).AsBoolean());
    AObj.SetCreated(ADS.FieldByName(QStringLiteral("Created")).AsDateTime());
    AObj.SetModified(ADS.FieldByName(QStringLiteral("Modified")).AsDateTime());
    // Must follow the setters, so that a programme just read does not count as edited.
    AObj.SetChanged(false);
    return true;
}
