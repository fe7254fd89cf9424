/*
 * Opens the document editor window over a scratch copy, so that the caller's document changes only
 * after OK. The edit, insert and property dialogs each create that copy and pass it to one shared
 * function, which builds the window, runs it and answers whether OK closed it. They differ in the
 * caption, the read-only flag and what becomes of the copy afterwards. The registered callback at
 * the end leads a screen request to one of them.
 */
#include "residents/widgets/documents/PersonDocumentDialogs.h"

#include "core/widgets/VQFormUtils.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/documents/DriverDocumentFrame.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ScreenRegistry.h"

#include <memory>

namespace {

constexpr int WindowSize = 400;

QString TitleOfKind(int aKind)
{
    switch (aKind) {
    case TDriverDocumentOptions::dkDocuments:
        return QStringLiteral("Dokument");
    case TDriverDocumentOptions::dkCategories:
        return QStringLiteral("Kategoria");
    default:
        return QString();
    }
}

// The window over a copy of aDocument; True when it closed with OK, the copy then in aCopy.
bool RunPersonDocumentWindow(const TPersonDocument &aDocument, TPersonDocument &aCopy, int ATop, int ALeft,
                             const TVariantArray &AParams, bool aReadOnly, const QString &aCaption)
{
    // Each parameter is read only when the array is long enough: an empty array gives the
    // old-style window, a null configuration and kind 0, and an array of one element sets the
    // display style alone.
    const bool newStyle = !AParams.empty() && AParams.at(0).AsBoolean();
    const Variant configuration = AParams.size() > 1 ? AParams.at(1) : Variant(static_cast<TObject *>(nullptr));
    const int kind = AParams.size() > 2 ? AParams.at(2).AsInteger() : TDriverDocumentOptions::dkDocuments;
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // The inner block ends before ShowModal, so the busy cursor covers the building of the
        // window and not the user's work in it.
        const TBusyCursor busy;
        auto *frame = new TframeDriverDocument;
        window->SetFrame(frame);
        frame->SetdmMain(aDocument.dmMain());
        frame->OnBeforeClose = [frame](QObject *, TModalResult aModalResult, bool &AContinueClose) {
            // OK during an upload is the validation's to answer ("Trwa wysyłanie ...").
            if (aModalResult == mrOk && frame->AnyUploadInProgress()) {
                AContinueClose = true;
                return;
            }
            // Every other case goes to the frame's close query: Cancel at any time, and OK when no
            // upload is running.
            frame->OnCanClose(frame, AContinueClose);
        };
        window->SaveToDatabase = false;
        window->ShowModalOldStyle = !newStyle;
        window->SetCaption(aCaption);
        window->SetTitle(TitleOfKind(kind));
        window->ResizeWindow(WindowSize, WindowSize);
        // Centring follows the resize because it depends on the final size. One coordinate of 0 or
        // more is enough to replace it: 120 and -1 call PositionForm with both values, while -1
        // and -1 keep the centre.
        CentreOnScreen(*window);
        if (ATop >= 0 || ALeft >= 0)
            PositionForm(window.get(), ATop, ALeft);
        // The copy must be filled before Initialize, which hands it to the frame. The frame's
        // parameters are positional and shifted by one from AParams: the configuration moves from
        // 1 to 0 and the kind from 2 to 1.
        aCopy.Assign(&aDocument);
        window->Initialize(&aCopy, aReadOnly, {configuration, Variant(kind)}, nullptr);
    }
    return window->ShowModal() == mrOk;
}

} // namespace

bool EditPersonDocument(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TPersonDocument> copy = Create<TPersonDocument>();
    if (!RunPersonDocumentWindow(aDocument, *copy, ATop, ALeft, AParams, false, QStringLiteral("Edycja...")))
        return false;
    aDocument.Assign(copy.get());
    return true;
}

bool InsertPersonDocument(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TPersonDocument> copy = Create<TPersonDocument>();
    if (!RunPersonDocumentWindow(aDocument, *copy, ATop, ALeft, AParams, false, QStringLiteral("Dodanie...")))
        return false;
    // Emptied only after OK, so a cancelled insert leaves the document as it was passed in.
    aDocument.Clear();
    aDocument.Assign(copy.get());
    return true;
}

void ShowPersonDocumentProperty(TPersonDocument &aDocument, int ATop, int ALeft, const TVariantArray &AParams)
{
    const std::unique_ptr<TPersonDocument> copy = Create<TPersonDocument>();
    RunPersonDocumentWindow(aDocument, *copy, ATop, ALeft, AParams, true, QStringLiteral("Właściwości..."));
}

void RegisterPersonDocumentScreens(TScreenRegistry &aScreens)
{
    aScreens.RegisterEditor(
        TPersonDocument::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            // The cast is unchecked and relies on the registration under TPersonDocument's class
            // name.
            auto &document = static_cast<TPersonDocument &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditPersonDocument(document, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertPersonDocument(document, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowPersonDocumentProperty(document, ATop, ALeft, AParams);
                return false;
            case TItemScreen::ShowHistory:
                return false;
            }
            return false;
        });
}
