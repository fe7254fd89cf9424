/*
 * Loads a layout with its background picture and its pattern from a print-out type, from byte
 * arrays or from files, and stores the edited layout back the same way. Load fetches the print-out
 * type's arrays and hands them to LoadFromStream; LoadFromFile does the same work for files. Both
 * clear the surface first and show page 1 only when the layout has design pages. Save and
 * SaveToStream run WriteDesign before they produce the XML, as the user's edits are on the surface
 * until then. FEditorMode, set by the loaders, decides where Save writes.
 */
#include "reports/widgets/designer/PrintEditorFrame.h"

#include "core/app/Globals.h"
#include "core/print/PrintErrors.h"
#include "core/util/UserMessages.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"

#include <QFile>
#include <QImage>

// The layout loaded from the database, from streams or from files and saved back, with its
// background picture and the master copy the designer can go back to.

namespace {

const QString DesignReadError = QStringLiteral("Błąd odczytu parametrów. Skontaktuj się z producentem");
const QString DesignInvalidTemplate = QStringLiteral(
    "Szablon jest niepoprawny.\r\nZresetuj uprawnienia do ustawień fabrycznych - przycisk z gumką w górnym menu.");

} // namespace

// Page number 0 is what makes Save refuse, so until ShowPage has put up a page nothing can be
// stored. FPrintLayout is left alone here; the loaders replace or drop it.
void TframePrintEditor::ClearLoaded()
{
    ClearSurface();
    FPrintPicture = QImage();
    FPrintPicturePage = QImage();
    FPrintPictureStreamJPG.clear();
    FPageNo = 0;
    FPageCount = 0;
}

void TframePrintEditor::LoadBackground(const QByteArray &aBytes)
{
    // The bytes are kept whether or not they show: a picture this program cannot read is stored
    // back as it came.
    FPrintPictureStreamJPG = aBytes;
    try {
        FPrintPicture = DecodePicture(aBytes);
    } catch (const EInvalidGraphic &error) {
        // The assignment above did not happen when decoding failed, so an earlier picture would
        // still be there. As the error ends here, a bad background does not stop the layout from
        // loading.
        FPrintPicture = QImage();
        UserMessages().ShowError(error.Message());
    }
}

void TframePrintEditor::Load(int aApplicationPrintOutTypeId, int, int)
{
    FApplicationPrintOutTypeId = aApplicationPrintOutTypeId;
    bool read = false;
    try {
        FApplicationPrintOutType = Create<TApplicationPrintOutTypeAttachment>();
        // The id is checked as well: a read that reports success but holds another record counts
        // as failed.
        read = FApplicationPrintOutType->ReadFromDatabase(aApplicationPrintOutTypeId) &&
               FApplicationPrintOutType->Id() == aApplicationPrintOutTypeId;
    } catch (const Exception &) {
        read = false;
    }
    // The order matters: the layout stream is only asked for after a successful read.
    if (!read || PrintOutLayoutStream()->isEmpty()) {
        UserMessages().ShowError(DesignReadError);
        return;
    }
    // Kept for Save, which uploads the background only when its bytes differ from these.
    FLoadedPictureBytes = *PrintOutPictureStream();
    LoadFromStream(PrintOutLayoutStream(), PrintOutPictureStream(), PrintOutLayoutMasterStream(), false);
}

void TframePrintEditor::LoadFromStream(QByteArray *aPrintLayout, QByteArray *aPrintPicture, QByteArray *aPrintPattern,
                                       bool aFreeStream)
{
    FEditorMode = TEditorMode::emStream;
    FPrintLayoutStream = aPrintLayout;
    FPrintPictureStream = aPrintPicture;
    FPrintPatternStream = aPrintPattern;
    ClearLoaded();
    if (aPrintPicture && !aPrintPicture->isEmpty())
        LoadBackground(*aPrintPicture);
    try {
        FPrintPattern.reset();
        FPrintPatternBytes.clear();
        // When pattern and layout are the same bytes, parsing them twice is saved: only the bytes
        // are kept, FPrintPattern stays null, and PrintPattern reads them on first use.
        if (aPrintPattern && !aPrintPattern->isEmpty() && aPrintLayout && *aPrintPattern == *aPrintLayout)
            FPrintPatternBytes = *aPrintPattern;
        else
            FPrintPattern = aPrintPattern && !aPrintPattern->isEmpty()
                                ? ReadFrxReport(*aPrintPattern)
                                : std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
        if (aPrintLayout && !aPrintLayout->isEmpty()) {
            FPrintLayout = ReadFrxReport(*aPrintLayout);
            if (FPrintLayout->DesignPages().empty())
                throw EReportError(DesignInvalidTemplate);
            ShowPage(1);
        } else {
            // The layout becomes a copy of the pattern, made by writing and reading its XML, so
            // the two share no objects. No page is shown, FPageNo stays 0, and Save returns false.
            FPrintLayout = FPrintPattern ? ReadFrxReport(WriteFrxXml(*FPrintPattern))
                                         : std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
            UserMessages().ShowError(DesignInvalidTemplate);
        }
    } catch (const Exception &) {
        // A layout that is no template: nothing is shown, and nothing will be saved over it. A
        // pattern of the same bytes is no template either: there is nothing to go back to.
        FPrintLayout.reset();
        if (!FPrintPatternBytes.isEmpty()) {
            FPrintPatternBytes.clear();
            FPrintPattern = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
        }
        UserMessages().ShowError(DesignInvalidTemplate);
    }
    // Only the pointers are dropped; the arrays are not deleted here. Without this the caller must
    // keep them alive, as Save writes through the same pointers.
    if (aFreeStream) {
        FPrintLayoutStream = nullptr;
        FPrintPictureStream = nullptr;
        FPrintPatternStream = nullptr;
    }
}

void TframePrintEditor::LoadFromFile(const QString &aPrintLayout, const QString &aPrintPicture,
                                     const QString &aPrintPattern)
{
    FEditorMode = TEditorMode::emFile;
    FPrintLayoutStream = nullptr;
    FPrintPictureStream = nullptr;
    FPrintPatternStream = nullptr;
    FPrintLayoutFile = aPrintLayout;
    FPrintPictureFile = aPrintPicture;
    FPrintPatternFile = aPrintPattern;
    ClearLoaded();
    // An empty name and a file that cannot be opened both give empty bytes.
    auto readAll = [](const QString &aName) {
        QFile file(aName);
        if (aName.isEmpty() || !file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    };
    try {
        const QByteArray pattern = readAll(aPrintPattern);
        // Bytes left from an earlier LoadFromStream must not serve as this layout's pattern.
        FPrintPatternBytes.clear();
        FPrintPattern =
            pattern.isEmpty() ? std::make_unique<TfrxReport>(QStringLiteral("TfrxReport")) : ReadFrxReport(pattern);
        FPrintLayout = ReadFrxReport(readAll(aPrintLayout));
        if (!aPrintPicture.isEmpty() && QFile::exists(aPrintPicture))
            LoadBackground(readAll(aPrintPicture));
        // With no picture file both are empty, so Save sees no difference and writes no picture. A
        // picture that could not be decoded compares equal too, as LoadBackground keeps its bytes.
        FLoadedPictureBytes = FPrintPictureStreamJPG;
        if (FPrintLayout->DesignPages().empty())
            throw EReportError(DesignInvalidTemplate);
        ShowPage(1);
    } catch (const Exception &) {
        FPrintLayout.reset();
        UserMessages().ShowError(DesignInvalidTemplate);
    }
}

bool TframePrintEditor::Save(int)
{
    // False after a failed load and also after an empty layout, where FPrintLayout is set but no
    // page was shown.
    if (!FPrintLayout || FPageNo == 0)
        return false;
    WriteDesign();
    const QByteArray layout = WriteFrxXml(*FPrintLayout);
    if (FEditorMode == TEditorMode::emFile) {
        QFile file(FPrintLayoutFile);
        // The old content is gone once the file opens; a write shorter than the layout is reported
        // as false.
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(layout) != layout.size())
            return false;
        file.close();
        if (!FPrintPictureFile.isEmpty() && FPrintPictureStreamJPG != FLoadedPictureBytes) {
            QFile picture(FPrintPictureFile);
            if (!picture.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                picture.write(FPrintPictureStreamJPG) != FPrintPictureStreamJPG.size())
                return false;
            // The new baseline: the next Save leaves the picture file alone unless the picture is
            // replaced again.
            FLoadedPictureBytes = FPrintPictureStreamJPG;
        }
        return true;
    }
    if (FPrintLayoutStream)
        *FPrintLayoutStream = layout;
    if (FPrintPictureStream)
        *FPrintPictureStream = FPrintPictureStreamJPG;
    // Without a print-out type the caller's arrays are the destination, and they have been filled
    // above.
    if (!FApplicationPrintOutType || FApplicationPrintOutTypeId == 0 || FApplicationPrintOutType->Id() == 0)
        return true;
    // The stored layout becomes what the designer writes; the background only when its bytes differ.
    FApplicationPrintOutType->SetAttachmentContent(*FApplicationPrintOutType->LayoutAttachment(), layout);
    if (FPrintPictureStreamJPG != FLoadedPictureBytes)
        FApplicationPrintOutType->SetAttachmentContent(*FApplicationPrintOutType->PictureAttachment(),
                                                       FPrintPictureStreamJPG);
    if (!FApplicationPrintOutType->WriteAttachment())
        return false;
    // Moved only after a successful write. After a failed one the bytes still differ, so the next
    // Save sends the background again.
    FLoadedPictureBytes = FPrintPictureStreamJPG;
    return true;
}

// Leaves aStream empty when there is no layout. Unlike Save it does not ask for a shown page, so
// the copy of the pattern made for an empty layout can be had from here.
void TframePrintEditor::SaveToStream(QByteArray &aStream)
{
    aStream.clear();
    if (!FPrintLayout)
        return;
    WriteDesign();
    aStream = WriteFrxXml(*FPrintLayout);
}

// Reads the kept bytes once and holds on to the result. Null when there is neither a parsed
// pattern nor bytes to parse.
TfrxReport *TframePrintEditor::PrintPattern() const
{
    if (!FPrintPattern && !FPrintPatternBytes.isEmpty())
        FPrintPattern = ReadFrxReport(FPrintPatternBytes);
    return FPrintPattern.get();
}

void TframePrintEditor::ResetToPattern()
{
    TfrxReport *pattern = PrintPattern();
    if (!pattern || pattern->DesignPages().empty())
        return;
    SetZoom(100);
    // Copied through XML, so later edits do not reach the pattern and it can be gone back to
    // again.
    FPrintLayout = ReadFrxReport(WriteFrxXml(*pattern));
    FPrintPicturePage = QImage();
    ShowPage(1);
    emit Modified();
}
