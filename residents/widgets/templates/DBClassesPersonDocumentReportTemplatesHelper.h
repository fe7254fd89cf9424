#pragma once

// The form template's windows behind its UserEdit, UserInsert and UserShowProperty: the editor
// window over a copy of the template with the template editor, 400 x 400, centred on the screen
// unless ATop or ALeft place it, titled "Dokument"; "Zapisz" writes the copy to the server
// ("SetPersonDocumentReportTemplates"), a failed write keeping the window open. No window closes
// while a file travels. AParams: [0] the window's new-style display (False: the old-style modal
// one), [1] handed to the editor.
#include "platform/variant/Variant.h"

class TPersonDocumentReportTemplates;
class TScreenRegistry;

namespace DBClassesPersonDocumentReportTemplatesHelper {

// "Edycja...": on OK the template takes the saved copy; True.
bool EditPersonDocumentReportTemplates(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                       const TVariantArray &AParams);
// "Dodanie...": the template is emptied first; on OK it takes the saved copy; True.
bool InsertPersonDocumentReportTemplates(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                         const TVariantArray &AParams);
// "Właściwości...": read-only; the template never changes.
void ShowPersonDocumentReportTemplatesProperty(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                               const TVariantArray &AParams);

} // namespace DBClassesPersonDocumentReportTemplatesHelper

// The template's windows, and the settings page's list "Formularze i wnioski" by name: the
// template as its rows' prototype, paged by TPersonDocumentReportTemplatesPagination. Called once
// at start-up by the program's composition (and by tests).
void RegisterPersonDocumentReportTemplateScreens(TScreenRegistry &aRegistry);
