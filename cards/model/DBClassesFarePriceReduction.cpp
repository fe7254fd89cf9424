/*
 * Asks the server to round reduced prices and loads rounding method records. Rounding is a single
 * stored function call, while a record is read through the shared general data set into the owner
 * object. Both write overloads return False without contacting the server, so rounding methods are
 * only read here.
 */
#include "cards/model/DBClassesFarePriceReduction.h"

#include "cards/model/FarePriceReduction.h"
#include "cards/model/ReductionRows.h"
#include "core/objects/DataModuleCalls.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"

int TDBFarePriceReduction::GetPriceRound(int AReductionRoundMethod_ID, int APrice, TdmMain *AdmMain)
{
    const QString answer = RequireDataModule(AdmMain).StoredFunc(
        DboSchema, QStringLiteral("TCK_FarePriceReductionPriceRound"),
        StoredProcParamText({{QStringLiteral("ReductionRoundMethod_ID"), QString::number(AReductionRoundMethod_ID)},
                             {QStringLiteral("Price"), QString::number(APrice)}}));
    bool ok = false;
    const int price = answer.trimmed().toInt(&ok);
    // An answer that is no integer gives 0, which a caller cannot tell from a price rounded to 0.
    return ok ? price : 0;
}

bool TDBReductionRoundMethodParam::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *owner = dynamic_cast<TReductionRoundMethodParam *>(AOwner);
    if (!owner)
        return false;
    owner->Clear();
    // Fetched outside the try because the close below needs it as well. An exception raised here
    // therefore reaches the caller, with the owner already cleared, whereas one raised during the
    // read is shown to the user.
    const TDataModuleRef module = RequireDataModule(owner->dmMain() ? owner->dmMain() : dmMain());
    bool read = false;
    try {
        if (module.StoredProcOpen(DboSchema, QStringLiteral("TCK_ReductionRoundMethod_Get"),
                                  StoredProcParamText({{QStringLiteral("id"), QString::number(id)}}), GeneralDataSetTag,
                                  true)) {
            const TClientDataSet &row = *module.CustomDataSet(GeneralDataSetTag);
            if (!row.IsEmpty()) {
                owner->SetId(ReductionRowInteger(row, "ID"));
                owner->SetCreated(row.FieldByName(QStringLiteral("CREATED")).AsDateTime());
                owner->SetModified(row.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
                owner->SetName(row.FieldByName(QStringLiteral("Name")).AsString());
                owner->SetDescription(row.FieldByName(QStringLiteral("Description")).AsString());
                owner->SetIsReadOnly(row.FieldByName(QStringLiteral("ReadOnly")).AsBoolean());
                owner->SetRound5gr(ReductionRowInteger(row, "Round5gr"));
                owner->SetRound10gr(ReductionRowInteger(row, "Round10gr"));
            }
            // True means the procedure was opened, not that a row was found: for an unknown id the
            // owner stays cleared and the result is still True.
            read = true;
        }
    } catch (const std::exception &e) {
        // Drops the fields set before the exception, so a failed read leaves an empty record and
        // not a partial one.
        owner->Clear();
        UserMessages().ShowError(QString::fromUtf8(e.what()));
        read = false;
    }
    // Reached after a row, no row, a refused open or a caught exception, so one close serves all
    // four.
    module.StoredProcClose(GeneralDataSetTag);
    // Comes after the setters and the second Clear, so the record counts as unedited whatever the
    // outcome.
    owner->SetChanged(false);
    return read;
}

bool TDBReductionRoundMethodParam::WriteToDatabase(TObject *)
{
    return false;
}

bool TDBReductionRoundMethodParam::WriteToDatabase(TObject *, int &, const QString &)
{
    return false;
}
