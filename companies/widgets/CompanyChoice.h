#pragma once

// The company pick lists (see ui/choice/VQChoiceForms.h for how a pick list answers).
#include "platform/variant/Variant.h"

#include <QString>

class QAction;
class TFilterList;
class TStringList;
class TdmMain;

// "((CompanyReg_ID = <the user's company>) or (CompanyReg_ID is null)) and (Deleted = 0)".
QString CompanyOwnFilter();
// "(HasLine = 1) and ((CompanyReg_ID = <the user's company>) or (CompanyReg_ID is null))".
QString CompanyWithLinesFilter();
// The filter tree of the company pick list: "Wszystkie" and "Firmy z liniami (AP)".
void FillCompanyFilters(TFilterList &AFilters);
// The columns of the companies of one type; the document column's caption depends on the type.
void FillCompanyByTypeFields(TStringList &AFields, int ACompanyType, const QString &ANameCaption);

bool ChoiceCompany(int &AId, TdmMain *AdmMain, TVariantArray *AValues, const QString &ASearchText,
                   QAction *AAction = nullptr, bool AWithFilters = false);
bool ChoiceCompanyByType(int &AId, int ACompanyType, TdmMain *AdmMain, TVariantArray *AValues, int AOwnerCompanyId,
                         const QString &ACaption, const QString &ASearchText, QAction *AAction, bool APaged,
                         const QString &ANameCaption = QStringLiteral("Nazwa"), bool AShowDeleted = false);
