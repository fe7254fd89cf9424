/*
 * Counts, draws, reads and stores the codes of the barcode pool. Counting and drawing call the
 * database through the data module, while reading and writing by id go through the REST client.
 * Drawing a code fills the caller's object from the first row of the shared general data set,
 * which is closed again before the method returns.
 */
#include "cards/model/DBClassesEmCardXPassangerCode.h"

#include "cards/model/EmCardXPassangerCode.h"
#include "cards/model/EmCardXPassangerCodeObjectFromJSON.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

int TDBEmCardXPassangerCodeActions::ReadFreeBarcodeCount(TdmMain *dmMain)
{
    const QString answer = RequireDataModule(dmMain).StoredFunc(
        DboSchema, QStringLiteral("SLS_EmCardXPassangerCode_FunctionGetFreeCount"), QString());
    bool ok = false;
    // " 12 " gives 12 and "abc" gives 0, so a result of 0 means either no free codes or an answer
    // that is no number.
    const int count = answer.trimmed().toInt(&ok);
    return ok ? count : 0;
}

bool TDBEmCardXPassangerCodeActions::ReadFreeBarcode(TObject *aOwner)
{
    auto *code = dynamic_cast<TEmCardXPassangerCode *>(aOwner);
    if (!code)
        return false;
    bool taken = false;
    try {
        // The code's own data module takes precedence over the one of these actions. The lookup
        // stands inside the try, so what it raises is logged and ends as False too.
        const TDataModuleRef module = RequireDataModule(code->dmMain() ? code->dmMain() : dmMain());
        if (!module.StoredProcOpen(DboSchema, QStringLiteral("SLS_EmCardXPassangerCode_GETONE"), QString(),
                                   GeneralDataSetTag, true))
            return false;
        try {
            const TClientDataSet &row = *module.CustomDataSet(GeneralDataSetTag);
            const TField *id = row.IsEmpty() ? nullptr : row.FindField(QStringLiteral("ID"));
            if (id && !id->IsNull() && id->AsInteger() > 0) {
                // The columns are read into locals before the first setter runs. A column that
                // raises therefore leaves the code untouched, not half filled.
                const QString barcode = row.FieldByName(QStringLiteral("Barcode")).AsString();
                const QString printDesc = row.FieldByName(QStringLiteral("PrintDesc")).AsString();
                const int assignment = row.FieldByName(QStringLiteral("EmCardXPassanger_ID")).AsInteger();
                code->SetId(id->AsInteger());
                code->SetBarcode(barcode);
                code->SetPrintDesc(printDesc);
                code->SetEmCardXPassanger_ID(assignment);
                taken = true;
            }
        } catch (...) {
            // An exception skips the ordinary close below, so the data set is closed here before
            // the outer handler logs the error and returns False.
            module.StoredProcClose(GeneralDataSetTag);
            throw;
        }
        module.StoredProcClose(GeneralDataSetTag);
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "SLS_EmCardXPassangerCode_GETONE failed:" << e.what();
        return false;
    }
    return taken;
}

bool TDBEmCardXPassangerCodeActions::WriteToDatabase(TObject *aOwner)
{
    auto *code = dynamic_cast<TEmCardXPassangerCode *>(aOwner);
    if (!code)
        return false;
    const qint64 id = CurrentUserClient<TEmCardXPassangerCodeObjectFromJSON>()->SetEmCardXPassangerCode(*code);
    // An id of 0 or less means nothing was stored, and the code keeps the id it had.
    if (id <= 0)
        return false;
    code->SetId(static_cast<int>(id));
    return true;
}

bool TDBEmCardXPassangerCodeActions::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *code = dynamic_cast<TEmCardXPassangerCode *>(AOwner);
    if (!code)
        return false;
    // Cleared ahead of the request, so a client that raises leaves an empty code behind.
    code->Clear();
    const std::unique_ptr<TEmCardXPassangerCode> read =
        CurrentUserClient<TEmCardXPassangerCodeObjectFromJSON>()->GetEmCardXPassangerCode(id);
    code->Assign(read.get());
    return true;
}
