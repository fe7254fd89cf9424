#pragma once

// The windows of the companies, their documents and their warnings: the company editor window for
// editing, adding and showing a company (edited on a copy that reaches the caller's company only on
// OK), its history, the document editor window and the warning wizard. Registered in the screen
// registry for TCustomCompany, TCompanyDocument and TCompanyWarning.
#include "platform/variant/Variant.h"

#include <QString>

class TCompanyDocument;
class TCompanyWarning;
class TCustomCompany;
class TScreenRegistry;

// The name the companies page shows for a company type; empty for a type without one.
QString CompanyTypeName(int aType);

namespace DBClassesCompanyHelper {

// AParams: [0] save to the database, [1] the places data set (an object), as the frame takes it.
bool EditCompany(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft);
bool InsertCompany(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft);
// AParams: [0] save flag, [1] the list's data set (previous/next record), optional.
void ShowCompanyProperty(TCustomCompany &aCompany, const TVariantArray &AParams, int ATop, int ALeft);
void ShowCompanyHistoryFor(TCustomCompany &aCompany, const TVariantArray &AParams);

// AParams: [0] save to the database, [1] the company type's document manager (an object), [2] 0 a
// document or 1 a category entry, [3] the company's type id.
bool EditCompanyDocument(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft);
bool InsertCompanyDocument(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft);
void ShowCompanyDocumentProperty(TCompanyDocument &aDocument, const TVariantArray &AParams, int ATop, int ALeft);

// AParams go to the wizard unchanged.
bool EditCompanyWarning(TCompanyWarning &aWarning, const TVariantArray &AParams);
bool InsertCompanyWarning(TCompanyWarning &aWarning, const TVariantArray &AParams);
void ShowCompanyWarningProperty(TCompanyWarning &aWarning, const TVariantArray &AParams);

} // namespace DBClassesCompanyHelper

// Registers the windows above under the three class names.
void RegisterCompanyEditingScreens(TScreenRegistry &aRegistry);
