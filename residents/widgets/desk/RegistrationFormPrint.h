#pragma once

// Printing a resident's forms and applications ("Formularze i wnioski mieszkańca" of the desk's
// resident view): the clerk picks one of the form templates the resident's groups receive; its
// file is downloaded into the user's private folder of filled forms, its bookmarks are filled with
// the values the server prepares for the resident (for an online registration, the values of
// that registration), and the filled document is opened with the desktop's handler for printing.
#include "platform/variant/Variant.h"
#include "residents/widgets/groups/PersonGroupsPagination.h"

#include <QDateTime>
#include <QString>

class TdmMain;
class TframeCitizenCard;

// The forms a person may receive, a page at a time ("GePersonDocumentReportTemplates_SelectAllPagination",
// counted by "DriverDocumentReportTemplates_SelectAllCount"): the grid's filter, with
// " Driver_ID = <id>" added (after " AND " when the grid has one) for a person id above 0.
class TPersonDocumentReportTemplates_SelectAllPagination : public TPersonGroupsPagination
{
public:
    int Person_ID = 0;
    QString CalcFilter() override;

protected:
    QString ProcedureName() const override
    {
        return QStringLiteral("GePersonDocumentReportTemplates_SelectAllPagination");
    }
    int Count(const QString &aSearch) override;
};

// The pick list "Wybierz Formularz\Wniosek" of the person's forms, paged by the driver above. OK:
// ID := the row's "ID" and aResult := [FileID, GroupID], true; Cancel: false, both untouched.
bool ChoiceGroupFile(int &ID, int PersonID, TdmMain *dmMain, bool aPaged, TVariantArray *aResult);

// The folder of filled forms: the user's own (0700) under the program's private temporary folder,
// with a trailing "/"; empty when it cannot be made.
QString FilledFormsFolder();
// Removes the filled forms last written before aRunStart (those of earlier runs).
void RemoveFilledFormsOlderThan(const QDateTime &aRunStart);

// The whole road for the resident aId (a row the desk lets print). Cancelled choices end it
// silently, as does a template without the chosen file.
void PrintRegistrationForm(int aId, TdmMain &aModule);

// Sets the page's form printing and keeps the folder of filled forms clean: the forms of earlier
// runs go now and again when the program quits.
void InstallRegistrationFormPrinting(TframeCitizenCard &aPage);
