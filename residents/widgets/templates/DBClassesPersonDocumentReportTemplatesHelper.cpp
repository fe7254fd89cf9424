/*
 * Opens the document template's window for editing, adding or viewing, and registers these windows
 * and a named list with the screen registry. All three ways go through RunTemplateWindow, which
 * fills a copy from the template, hands it to the window and tells whether it closed with OK. Only
 * then does TakeSaved bring the copy back, so a cancelled edit leaves the template as it was.
 * Adding empties the template before the window opens, so after a cancel it stays empty.
 */
#include "residents/widgets/templates/DBClassesPersonDocumentReportTemplatesHelper.h"

#include "core/widgets/VQFormUtils.h"
#include "residents/model/PersonDocumentReportTemplates.h"
#include "residents/widgets/templates/DriverDocumentPersonTemplatesEditorFrame.h"
#include "residents/widgets/templates/PersonDocumentReportTemplatesPagination.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <memory>

namespace DBClassesPersonDocumentReportTemplatesHelper {

namespace {

constexpr int TemplateWindowSize = 400;

// The window over aCopy (a copy of aTemplate); True when it closed with OK.
bool RunTemplateWindow(const TPersonDocumentReportTemplates &aTemplate, TPersonDocumentReportTemplates &aCopy, int ATop,
                       int ALeft, const TVariantArray &AParams, bool aReadOnly, const QString &aCaption,
                       const TVariantArray &aFrameParams)
{
    // Without parameters the window takes the old modal style.
    const bool newStyle = !AParams.empty() && AParams.at(0).AsBoolean();
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The inner block ends the busy cursor before ShowModal, which waits for the user; the
        // window is declared outside the block because it has to outlive it.
        const TBusyCursor busy;
        auto *frame = new TframeDriverDocumentPersonTemplates;
        window->SetFrame(frame);
        frame->SetdmMain(aTemplate.dmMain());
        frame->OnBeforeClose = [frame](QObject *, TModalResult aModalResult, bool &AContinueClose) {
            // OK during an upload is the validation's to answer ("Trwa wysyłanie ...").
            if (aModalResult == mrOk && frame->AnyUploadInProgress()) {
                AContinueClose = true;
                return;
            }
            // Reached with every other button, and with OK when no upload runs; a download still
            // under way then refuses the close.
            frame->OnCanClose(frame, AContinueClose);
        };
        window->SaveToDatabase = !aReadOnly;
        window->ShowModalOldStyle = !newStyle;
        window->SetCaption(aCaption);
        window->SetTitle(QStringLiteral("Dokument"));
        window->ResizeWindow(TemplateWindowSize, TemplateWindowSize);
        // Centred after the resize, since the centre depends on the size. The position is then
        // replaced if either coordinate is 0 or more: -1 and -1 leave the window centred, while
        // 100 and -1 go to PositionForm together.
        CentreOnScreen(*window);
        if (ATop >= 0 || ALeft >= 0)
            PositionForm(window.get(), ATop, ALeft);
        aCopy.Assign(&aTemplate);
        aCopy.SetdmMain(aTemplate.dmMain());
        // The copy's files have to name the copy as their owner, not the template it was filled
        // from.
        for (TDatabaseItem *attachment : *aCopy.FileAttachments())
            attachment->SetOwner(&aCopy);
        window->Initialize(&aCopy, aReadOnly, aFrameParams, nullptr);
    }
    // ShowModal has to stand first: && stops at a false left side, so with the operands swapped a
    // read-only window would never open. Read-only gives false even after OK, so nothing is taken
    // back.
    return window->ShowModal() == mrOk && !aReadOnly;
}

// The template takes what the window saved, its files owned by it again.
void TakeSaved(TPersonDocumentReportTemplates &aTemplate, const TPersonDocumentReportTemplates &aSaved)
{
    // Remembered and set again after Assign, so the template stays with its owner whatever the
    // copy carries.
    TDatabaseItem *owner = aTemplate.Owner();
    aTemplate.Assign(&aSaved);
    aTemplate.SetOwner(owner);
    for (TDatabaseItem *attachment : *aTemplate.FileAttachments())
        attachment->SetOwner(&aTemplate);
}

TVariantArray HandedParam(const TVariantArray &AParams)
{
    // Drops the display style and passes on the second entry alone: {style, x} gives {x}, while
    // {style} or an empty array gives an empty one.
    return AParams.size() > 1 ? TVariantArray{AParams.at(1)} : TVariantArray{};
}

} // namespace

bool EditPersonDocumentReportTemplates(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                       const TVariantArray &AParams)
{
    const std::unique_ptr<TPersonDocumentReportTemplates> copy = Create<TPersonDocumentReportTemplates>();
    // The empty last argument means that the second entry of AParams is not passed on when
    // editing, unlike in the other two windows.
    if (!RunTemplateWindow(aTemplate, *copy, ATop, ALeft, AParams, false, QStringLiteral("Edycja..."), {}))
        return false;
    TakeSaved(aTemplate, *copy);
    return true;
}

bool InsertPersonDocumentReportTemplates(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                         const TVariantArray &AParams)
{
    // The window's copy is filled from aTemplate, so emptying it here is what makes the window
    // start blank.
    aTemplate.Clear();
    const std::unique_ptr<TPersonDocumentReportTemplates> copy = Create<TPersonDocumentReportTemplates>();
    if (!RunTemplateWindow(aTemplate, *copy, ATop, ALeft, AParams, false, QStringLiteral("Dodanie..."),
                           HandedParam(AParams)))
        return false;
    aTemplate.Clear();
    TakeSaved(aTemplate, *copy);
    return true;
}

void ShowPersonDocumentReportTemplatesProperty(TPersonDocumentReportTemplates &aTemplate, int ATop, int ALeft,
                                               const TVariantArray &AParams)
{
    // Serves only as the window's item and is dropped on return. The result is ignored because it
    // is false for every read-only run.
    const std::unique_ptr<TPersonDocumentReportTemplates> copy = Create<TPersonDocumentReportTemplates>();
    (void)RunTemplateWindow(aTemplate, *copy, ATop, ALeft, AParams, true, QStringLiteral("Właściwości..."),
                            HandedParam(AParams));
}

} // namespace DBClassesPersonDocumentReportTemplatesHelper

void RegisterPersonDocumentReportTemplateScreens(TScreenRegistry &aRegistry)
{
    using namespace DBClassesPersonDocumentReportTemplatesHelper;
    aRegistry.RegisterEditor(
        TPersonDocumentReportTemplates::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            // The cast relies on the registration under this class name: the registry must call
            // this function only with items of that class.
            auto &formTemplate = static_cast<TPersonDocumentReportTemplates &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditPersonDocumentReportTemplates(formTemplate, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertPersonDocumentReportTemplates(formTemplate, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowPersonDocumentReportTemplatesProperty(formTemplate, ATop, ALeft, AParams);
                // False as for a cancelled window: viewing leaves the item unchanged.
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            // Answers for a value that matches no case. As the switch has no default, compiler
            // warnings can point out a screen added to the enum later.
            return false;
        });
    // Both entries are factories, so each call makes a new prototype or pagination and users of
    // the list share neither.
    aRegistry.RegisterNamedList(
        QStringLiteral("Formularze i wnioski"),
        {.Prototype = [] { return std::unique_ptr<TDatabaseItem>(Create<TPersonDocumentReportTemplates>()); },
         .Pagination = [] { return std::make_unique<TPersonDocumentReportTemplatesPagination>(); }});
}
