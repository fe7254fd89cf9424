/*
 * Turns a loaded layout into prepared pages, sends them to the installed printer or preview, and
 * keeps the bytes of what was printed. Layout, print pictures and data sets have to be in place
 * before PrepareReport, which builds FPrepared from them; printing, previewing and saving then
 * work from those pages. LoadPrintLayout replaces the report object, so a scanned picture goes in
 * after it. Hiding the print pictures moves their data into FUnstoredPictures, keyed by object
 * address, and ShowPrintPictures puts it back.
 */
#include "core/print/BasePrintManager.h"

#include "core/print/ImageUtils.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"
#include "platform/report/FrxExpression.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/FrxXml.h"

#include <QBuffer>
#include <QImage>

namespace {

const QString NoLayoutMessage = QStringLiteral("Brak zapisanego poprawnego szablonu wydruku.\r\nPodgląd zostanie "
                                               "wygenerowany na podstawie aktualnych parametrów.");

std::unique_ptr<TfrxReport> EmptyReport()
{
    return ReadFrxReport("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n"
                         "<TfrxReport Version=\"6.9.3\">\r\n"
                         "  <TfrxDataPage Name=\"Data\" Height=\"1000\" Width=\"1000\"/>\r\n"
                         "</TfrxReport>\r\n");
}

} // namespace

TBasePrintManager::TBasePrintManager() : FReport(EmptyReport()) {}

TBasePrintManager::~TBasePrintManager() = default;

// Sets both flags, so a caller that prints without the background but stores it has to call
// SetSavePrintedBackgroundToDatabase afterwards.
void TBasePrintManager::SetPrintWithBackground(bool aValue)
{
    FPrintWithBackground = aValue;
    FSavePrintedBackgroundToDatabase = aValue;
}

void TBasePrintManager::LoadPrintLayout(QByteArray aValue)
{
    if (aValue.isEmpty())
        throw Exception(NoLayoutMessage);
    // Prepared pages go to FPrepared and leave FReport as it was; the tag may stand anywhere in
    // the bytes, and its case matters.
    if (aValue.contains("<preparedreport>")) {
        LoadPreparedPrintLayout(std::move(aValue));
        return;
    }
    FReport = ReadFrxReport(aValue);
    // The keys are pointers into the report just replaced, so they must not outlive it.
    FUnstoredPictures.clear();
    // The engine's conversion of null fields to zeros and empty texts stays off.
    FReport->SetBoolProp(QStringLiteral("EngineOptions.ConvertNulls"), false);
}

void TBasePrintManager::LoadPreparedPrintLayout(QByteArray aValue)
{
    if (aValue.isEmpty())
        throw Exception(NoLayoutMessage);
    // Loading into a local first keeps the earlier FPrepared if LoadFromBytes throws.
    auto prepared = std::make_unique<TfrxPreparedReport>();
    prepared->LoadFromBytes(aValue);
    FPrepared = std::move(prepared);
}

void TBasePrintManager::LoadPrintPicture(QByteArray aValue)
{
    const std::unique_ptr<ImageUtils::TGraphic> graphic = ImageUtils::LoadGraphicFromStream(aValue);
    if (!graphic)
        return;
    const int pages = static_cast<int>(FReport->DesignPages().size());
    // A layout without design pages has nowhere to put the picture.
    if (pages == 0)
        return;
    const QImage &bitmap = graphic->Image;
    // Whole-number division: a picture 1000 rows high over 3 pages gives strips of 333 rows
    // starting at 0, 333 and 666, and the last row is left out.
    const int height = bitmap.height() / pages;
    for (int i = 0; i < pages; ++i) {
        const QString name =
            i == 0 ? QStringLiteral("fpvPrintPicture") : QStringLiteral("fpvPrintPicture%1").arg(i + 1);
        auto *picture = dynamic_cast<TfrxPictureView *>(FReport->FindObject(name));
        if (!picture)
            continue;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        bitmap.copy(0, height * i, bitmap.width(), height).save(&buffer, "PNG");
        picture->SetPictureData(png);
        // Data set aside earlier for this picture would otherwise overwrite the new strip in
        // ShowPrintPictures.
        FUnstoredPictures.remove(picture);
    }
}

QStringList TBasePrintManager::UndecodedPictures() const
{
    return ::UndecodedPictures(*FReport);
}

std::vector<TfrxPictureView *> TBasePrintManager::PrintPictures() const
{
    std::vector<TfrxPictureView *> pictures;
    FReport->ForEach([&pictures](TfrxComponent &c) {
        if (auto *picture = dynamic_cast<TfrxPictureView *>(&c);
            picture && picture->Name().contains(QStringLiteral("fpvPrintPicture"), Qt::CaseInsensitive))
            pictures.push_back(picture);
        return true;
    });
    return pictures;
}

void TBasePrintManager::ClearPrintPictures()
{
    for (TfrxPictureView *picture : PrintPictures()) {
        // A second call finds no data on the picture and so leaves the copy saved by the first one
        // in place.
        if (const std::optional<QByteArray> data = picture->RawProp(u"Picture.PropData")) {
            FUnstoredPictures.insert(picture, *data);
            picture->RemoveProp(u"Picture.PropData");
        }
        picture->SetVisible(false);
    }
}

void TBasePrintManager::ShowPrintPictures()
{
    for (TfrxPictureView *picture : PrintPictures()) {
        if (const auto it = FUnstoredPictures.constFind(picture); it != FUnstoredPictures.constEnd())
            picture->SetRawProp(QStringLiteral("Picture.PropData"), *it);
        picture->SetVisible(true);
    }
    FUnstoredPictures.clear();
}

void TBasePrintManager::PrepareReport()
{
    // Dates the layout writes without a format of its own, as the program writes them.
    SetFrxShortDateFormat(QtShortDateFormat());
    TfrxPreparer preparer(*FReport);
    for (auto it = FDataSets.begin(); it != FDataSets.end(); ++it)
        preparer.SetDataSet(it.key(), it.value());
    FPrepared = preparer.Prepare();
}

void TBasePrintManager::HandlePrintReport()
{
    FPrintOut.clear();
    FPrintPreparedOut.clear();
    if (!FSavePrintedBackgroundToDatabase)
        ClearPrintPictures();
    FPrintOut = WriteFrxXml(*FReport);
    if (!FPrepared)
        return;
    if (FSavePrintedBackgroundToDatabase) {
        FPrintPreparedOut = FPrepared->SaveToBytes();
        return;
    }
    // The saved pages keep their print pictures' places, not their pictures.
    TfrxPreparedReport copy;
    // Saving and reloading makes a separate copy, so stripping its pictures leaves FPrepared as it
    // was.
    copy.LoadFromBytes(FPrepared->SaveToBytes());
    for (TfrxReportPage *page : copy.SourcePages())
        page->ForEach([](TfrxComponent &c) {
            if (dynamic_cast<TfrxPictureView *>(&c) &&
                c.Name().contains(QStringLiteral("fpvPrintPicture"), Qt::CaseInsensitive)) {
                c.RemoveProp(u"Picture.PropData");
                c.SetVisible(false);
            }
            return true;
        });
    FPrintPreparedOut = copy.SaveToBytes();
}

bool TBasePrintManager::PrintPrepared()
{
    if (!FPrinter || !FPrepared)
        return false;
    const bool printed = FPrinter(*FPrepared);
    // Counts the pages of successful jobs: two jobs of 3 pages take FPageNo from 0 to 6, and a
    // failed one adds nothing.
    if (printed)
        FPageNo += FPrepared->PageCount();
    return printed;
}

bool TBasePrintManager::Print(bool aPrepareBeforePrint)
{
    // The handler runs before the background flag and the design pages are read, so its changes to
    // them take effect in this print.
    if (FOnBeforePrint)
        FOnBeforePrint(*this);
    if (!FPrintWithBackground)
        ClearPrintPictures();
    const std::vector<TfrxReportPage *> pages = FReport->DesignPages();
    if (pages.size() < 2) {
        FPageNo = 0;
        if (aPrepareBeforePrint || !FPrepared)
            PrepareReport();
        const bool result = PrintPrepared();
        if (result)
            HandlePrintReport();
        return result;
    }
    bool result = true;
    std::vector<bool> visible;
    for (TfrxReportPage *page : pages)
        visible.push_back(page->Visible());
    // Each design page is prepared and printed as a job of its own with the others hidden, which
    // leaves time to change the paper; aPrepareBeforePrint plays no part here.
    for (size_t i = 0; i < pages.size(); ++i) {
        for (size_t j = 0; j < pages.size(); ++j)
            pages[j]->SetVisible(j == i);
        if (FShowMessageBeforePrintPage)
            UserMessages().ShowInformation(
                QStringLiteral("Wydruk strony: %1, proszę przygotować papier do wydruku.").arg(i + 1));
        PrepareReport();
        // PrintPrepared stands first so that a failed page does not keep later ones from printing;
        // one failure makes the result false.
        result = PrintPrepared() && result;
    }
    for (size_t j = 0; j < pages.size(); ++j)
        pages[j]->SetVisible(visible[j]);
    FPrintOut.clear();
    FPrintPreparedOut.clear();
    // FPrepared holds only the last page's job at this point, so the whole report is prepared
    // again, with its visibility restored, for the stored output.
    PrepareReport();
    HandlePrintReport();
    return result;
}

void TBasePrintManager::PrintPreview()
{
    if (!FPrepared) {
        ShowPrintPictures();
        PrepareReport();
    }
    if (FPreview)
        FPreview(*FPrepared);
}

void TBasePrintManager::PrintPreparedPreview()
{
    if (FPreview && FPrepared)
        FPreview(*FPrepared);
}

// Unlike HandlePrintReport, this writes the layout and pages with whatever pictures they hold;
// without aPrepare the pages are those last loaded or prepared.
void TBasePrintManager::SavePrintOut(bool aPrepare, bool aClear)
{
    // Every preparation starts from a clear report here, whatever aClear asks.
    Q_UNUSED(aClear);
    if (aPrepare)
        PrepareReport();
    FPrintOut.clear();
    FPrintPreparedOut.clear();
    FPrintOut = WriteFrxXml(*FReport);
    if (FPrepared)
        FPrintPreparedOut = FPrepared->SaveToBytes();
}

// Fills the stored output without using the printer. The pictures are cleared before preparing,
// whatever the background flags say, so the pages are built from a layout without their data.
bool TBasePrintManager::CreateArchive()
{
    if (FOnBeforePrint)
        FOnBeforePrint(*this);
    ClearPrintPictures();
    PrepareReport();
    HandlePrintReport();
    return true;
}
