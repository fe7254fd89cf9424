/*
 * Offers a ready-made pick list of fare price reductions and the small steps such lists share. A
 * pick opens its data set, gives the form its columns, focuses the row of the caller's id and runs
 * the list modally. Id and row values are copied out only after OK, while the data set is still
 * open.
 */
#include "ui/choice/VQChoiceForms.h"

#include "core/app/MainDM.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/strings/StringList.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/FrameGridWithSearch.h"

#include <QScopeGuard>

TChoiceBusy::TChoiceBusy()
{
    UserMessages().SetBusy(true);
}

void TChoiceBusy::Done()
{
    // The flag makes a second call do nothing, so an early Done and the destructor's own call
    // clear the busy state once.
    if (FBusy)
        UserMessages().SetBusy(false);
    FBusy = false;
}

void AddChoiceFields(TStringList &aFields, std::initializer_list<const char *> aLines)
{
    for (const char *line : aLines)
        aFields.Add(QString::fromUtf8(line));
}

void LocateChoiceId(TClientDataSet *aDataSet, int aId)
{
    if (aId != 0 && aDataSet && aDataSet->Active())
        aDataSet->Locate(QStringLiteral("ID"), Variant(aId));
}

void RunChoiceSearch(TframeGridWithSearch &aGrid, const QString &aText)
{
    if (aText.isEmpty())
        return;
    aGrid.SetSearchText(aText);
    aGrid.bitbtnSearchClick();
}

TVariantArray ChoiceRowValues(const TfrmChoiceGrid &aForm, std::initializer_list<const char *> aFields)
{
    TVariantArray values;
    for (const char *name : aFields)
        values.push_back(*name ? aForm.GetValue(QString::fromLatin1(name)) : Variant());
    return values;
}

bool ChosenChoiceId(const TfrmChoiceGrid &aForm, int &AId)
{
    const Variant id = aForm.GetValue(QStringLiteral("ID"));
    if (id.IsEmptyOrNull())
        return false;
    AId = id.AsInteger();
    return true;
}

bool ChoiceFarePriceReduction(int &AId, TdmMain *AdmMain, TVariantArray *AValues)
{
    if (!AdmMain)
        return false;
    TClientDataSet *dataSet = AdmMain->cdsStoredProcFarePriceReductionAct;
    AdmMain->DataSetClose(dataSet);
    // Declared before the form, so it runs after the form is destroyed: the form never holds a
    // data set closed under it.
    const auto closeAtEnd = qScopeGuard([AdmMain, dataSet] { AdmMain->DataSetClose(dataSet); });
    if (!AdmMain->DataSetOpen(dataSet, QString(), true))
        return false;
    TfrmChoiceGrid form;
    form.setWindowTitle(QStringLiteral("Wybierz ulgę..."));
    TStringList fields;
    AddChoiceFields(fields, {"NAME=Nazwa", "FarePriceReductionGroup_NAME=Grupa"});
    form.Initialize(dataSet, &fields, QStringLiteral("Ulgi"), nullptr, {}, false, false, nullptr, true, true);
    LocateChoiceId(dataSet, AId);
    // The order matters: ChosenChoiceId writes AId, so it may run only once the list was accepted.
    if (form.Execute() != QDialog::Accepted || !ChosenChoiceId(form, AId))
        return false;
    if (AValues)
        *AValues = ChoiceRowValues(form, {"NAME", "FarePriceReductionGroup_NAME", ""});
    return true;
}
