/*
 * Fills a TPersonDocument either from the server by id or from the current row of a data set that
 * is already loaded. Both ways overwrite an object the caller owns.
 */
#include "residents/model/DBClassesPersonDocument.h"

#include "core/rest/ServerContext.h"
#include "platform/dataset/DataSet.h"
#include "residents/model/PersonDocument.h"
#include "residents/model/PersonDocumentObjectFromJSON.h"

bool TDBPersonDocument::ReadFromDatabase(TObject *AOwner, int id)
{
    auto *document = dynamic_cast<TPersonDocument *>(AOwner);
    if (!document)
        return false;
    // Cleared before the request, so the old contents are gone whatever the server answers. True
    // says only that the owner had the right type; callers must look at the document itself to see
    // whether it was found.
    document->Clear();
    const std::unique_ptr<TPersonDocument> read =
        CurrentUserClient<TPersonDocumentObjectFromJSON>()->GetPersonDocument(id);
    document->Assign(read.get());
    return true;
}

void TDBPersonDocument::ReadFromDataSet(TPersonDocument &aDocument, const TClientDataSet &aDataset)
{
    aDocument.SetId(aDataset.FieldByName(QStringLiteral("ID")).AsInteger());
    aDocument.SetPerson_ID(aDataset.FieldByName(QStringLiteral("Driver_ID")).AsInteger());
    aDocument.SetPersonDocumentActionType_ID(
        aDataset.FieldByName(QStringLiteral("DriverDocumentActionType_ID")).AsInteger());
    aDocument.SetDate(aDataset.FieldByName(QStringLiteral("Date")).AsDateTime());
    aDocument.SetValidTo(aDataset.FieldByName(QStringLiteral("ValidTo")).AsDateTime());
    aDocument.SetDescription(aDataset.FieldByName(QStringLiteral("Description")).AsString());
    aDocument.SetDocumentNumber(aDataset.FieldByName(QStringLiteral("DocumentNumber")).AsString());
    aDocument.SetCreated(aDataset.FieldByName(QStringLiteral("CREATED")).AsDateTime());
    aDocument.SetModified(aDataset.FieldByName(QStringLiteral("MODIFIED")).AsDateTime());
    aDocument.SetColGUID(aDataset.FieldByName(QStringLiteral("ColGUID")).AsString());
    // State and RegForm are optional columns, so they are looked up with FindField, which gives
    // null when absent; the document then keeps its previous value.
    if (const TField *state = aDataset.FindField(QStringLiteral("State")))
        aDocument.SetState(state->AsInteger());
    if (const TField *regForm = aDataset.FindField(QStringLiteral("RegForm")))
        aDocument.SetRegForm(regForm->AsString());
    // Must stay last, so that the values just loaded do not count as edits.
    aDocument.SetChanged(false);
}
