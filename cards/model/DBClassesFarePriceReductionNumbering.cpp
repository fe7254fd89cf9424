/*
 * Loads a fare price reduction numbering for one date and order type and saves it again. The
 * numbering's actions use a temporary row to fill the numbering's own list, then organise it and
 * clear the changed marks. The short WriteToDatabase sends the whole numbering in one server call,
 * while the overload with a result index and Guid goes row by row through WriteSubItemsToDatabase.
 */
#include "cards/model/DBClassesFarePriceReductionNumbering.h"

#include "cards/model/FarePriceReductionNumbering.h"
#include "cards/model/FarePriceReductionNumberingObjectFromJSON.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/DatabaseItemList.h"
#include "core/rest/ServerContext.h"
#include "core/rest/ServerLog.h"
#include "core/users/CurrentUser.h"
#include "core/util/DBProcedures.h"
#include "platform/dataset/DataSet.h"

bool TDBFarePriceReductionNumberActions::ReadListFromDatabase(TDatabaseItemList *aList, TDateTime aDate, int aOrderType)
{
    if (!aList)
        return false;
    // Emptied before the call, so a failed open leaves an empty list and not the previous rows.
    aList->Clear();
    // For 1 March 2024 and order type 2 the text is "@date=2024-03-01", CR LF, "@ActiveSale=2".
    const QString params = QStringLiteral("@date=") + DateToParam(aDate, TDateTime()) + QStringLiteral("\r\n") +
                           QStringLiteral("@ActiveSale=") + QString::number(aOrderType);
    const TDataModuleRef module = RequireDataModule(dmMain());
    if (!module.StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("TCK_FarePriceReductionNumbering_List"), params,
                               GeneralDataSetTag, true))
        return false;
    try {
        TClientDataSet &rows = *module.CustomDataSet(GeneralDataSetTag);
        for (rows.First(); !rows.Eof(); rows.Next()) {
            std::unique_ptr<TFarePriceReductionNumber> row = Create<TFarePriceReductionNumber>();
            // A row that cannot be copied is left out without failing the read.
            if (CopyFromDatabase(row.get(), rows))
                aList->Add(std::move(row));
        }
    } catch (...) {
        // The data set must be closed on an exception too, before the error goes on to the caller.
        module.StoredProcClose(GeneralDataSetTag);
        throw;
    }
    module.StoredProcClose(GeneralDataSetTag);
    return true;
}

bool TDBFarePriceReductionNumberingActions::ReadFromDatabase(TObject *AOwner, int)
{
    auto *numbering = dynamic_cast<TFarePriceReductionNumbering *>(AOwner);
    if (!numbering || !numbering->List())
        return false;
    std::unique_ptr<TFarePriceReductionNumber> reader = Create<TFarePriceReductionNumber>();
    reader->SetdmMain(numbering->dmMain() ? numbering->dmMain() : dmMain());
    const bool read = reader->ReadListFromDatabase(numbering->List(), numbering->Date(), numbering->OrderType());
    if (read) {
        // Organised before the marks are cleared, so a mark set by organising cannot make a
        // freshly read numbering look edited.
        numbering->ListOrganize();
        for (int i = 0; i < numbering->Count(); ++i)
            numbering->Row(i)->SetChanged(false);
        numbering->SetChanged(false);
    }
    return read;
}

bool TDBFarePriceReductionNumberingActions::WriteToDatabase(TObject *aOwner)
{
    auto *numbering = dynamic_cast<TFarePriceReductionNumbering *>(aOwner);
    if (!numbering)
        return false;
    if (!numbering->IsChanged())
        return true;
    // Set before the send because the numbering carries the user id; without a current user the id
    // it already has stays.
    if (const TDatabaseItem *user = CurrentUser())
        numbering->SetCurrentUser_ID(user->Id());
    if (!CurrentUserClient<TFarePriceReductionNumberingObjectFromJSON>()->SetNumbering(*numbering))
        return false;
    // Reached only after the server accepted the numbering, so a refused save leaves the rows'
    // marks as they were.
    for (int i = 0; i < numbering->Count(); ++i)
        numbering->Row(i)->SetChanged(false);
    return true;
}

bool TDBFarePriceReductionNumberingActions::WriteToDatabase(TObject *aOwner, int &ResultIndex, const QString &Guid)
{
    auto *numbering = dynamic_cast<TFarePriceReductionNumbering *>(aOwner);
    if (!numbering)
        return false;
    numbering->SetDeleted(false);
    numbering->SetChanged(false);
    return WriteSubItemsToDatabase(aOwner, ResultIndex, Guid);
}

bool TDBFarePriceReductionNumberingActions::WriteSubItemsToDatabase(TObject *AOwner, int &ResultIndex,
                                                                    const QString &Guid)
{
    auto *numbering = dynamic_cast<TFarePriceReductionNumbering *>(AOwner);
    if (!numbering)
        return false;
    // Rows written before the first failure are not undone here.
    for (int i = 0; i < numbering->Count(); ++i)
        if (!numbering->Row(i)->WriteToDatabase(ResultIndex, Guid))
            return false;
    return true;
}
