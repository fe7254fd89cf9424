/*
 * Gives print code access to a report's objects by name, sets report variables, lays out columns
 * and paper, and holds the parameter sets of a printout. The constructors fill the sets,
 * LoadAllParameters loads them, and ExecuteParameters passes them to one wizard function shared by
 * all helpers. Column layout relies on object names built from the column name: "dbmmo" + name for
 * the data, "mmo" + name + "Header", "Sum", "GroupF" or "GroupF2" for the rest. Hiding or showing
 * a column also adjusts the paper of "Page1".
 */
#include "core/print/BasePrintHelper.h"

#include "core/lpc/ReloadLPCParametersProc.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/report/FrxUnits.h"
#include "platform/seam/Seam.h"

#include <cmath>

namespace {

constexpr double ScreenPixelsPerInch = 96;

TSeam<TBasePrintHelper::TParametersWizard> &Wizard()
{
    static TSeam<TBasePrintHelper::TParametersWizard> wizard;
    return wizard;
}

// Accepts null and objects whose parent is no band, both giving False, so the result of a lookup
// can be passed in unchecked.
bool IsSummaryOrGroupFooter(const TfrxComponent *aObject)
{
    const auto *band = aObject ? dynamic_cast<const TfrxBand *>(aObject->Parent()) : nullptr;
    return band && (band->BandType() == TfrxBandType::ReportSummary || band->BandType() == TfrxBandType::GroupFooter);
}

bool IsGroupFooter(const TfrxComponent *aObject)
{
    const auto *band = aObject ? dynamic_cast<const TfrxBand *>(aObject->Parent()) : nullptr;
    return band && band->BandType() == TfrxBandType::GroupFooter;
}

// Only baWidth is written as a property; any other value removes "Align", so an alignment left
// from an earlier layout does not linger.
void SetAlign(TfrxComponent *aObject, TfrxAlign aAlign)
{
    if (aAlign == TfrxAlign::baWidth)
        aObject->SetRawProp(QStringLiteral("Align"), QByteArrayLiteral("baWidth"));
    else
        aObject->RemoveProp(u"Align");
}

} // namespace

TBasePrintHelper::TBasePrintHelper(TfrxReport *aReport) : FReport(aReport) {}

TBasePrintHelper::TBasePrintHelper(TfrxReport *aReport, const TVariantArray &aParams)
    : TBasePrintHelper(aReport, std::vector<TLPCParametersClass>{}, aParams)
{
}

TBasePrintHelper::TBasePrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters)
    : TBasePrintHelper(aReport, aLPCParameters, TVariantArray{})
{
}

// Each factory makes one set, and the order of the factories becomes the index order of
// GetLPCParameters. Loading comes last, when the sets and FParams are in place.
TBasePrintHelper::TBasePrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters,
                                   const TVariantArray &aParams)
    : TBasePrintHelper(aReport)
{
    FParams = aParams;
    for (const TLPCParametersClass &make : aLPCParameters)
        FLPCParametersArray.push_back(make());
    LoadAllParameters();
}

// Takes ownership of finished sets and, unlike the constructor above, does not load them;
// LoadAllParameters is left to the caller.
TBasePrintHelper::TBasePrintHelper(TfrxReport *aReport, std::vector<std::unique_ptr<TBaseLPCParameters>> aLPCParameters)
    : TBasePrintHelper(aReport)
{
    FLPCParametersArray = std::move(aLPCParameters);
}

TBasePrintHelper::~TBasePrintHelper()
{
    for (auto &set : FLPCParametersArray) {
        try {
            set.reset();
        } catch (...) {
        }
    }
}

void TBasePrintHelper::SetParametersWizard(TParametersWizard aWizard)
{
    Wizard().Set(std::move(aWizard));
}

void TBasePrintHelper::LoadAllParameters()
{
    for (const auto &set : FLPCParametersArray)
        LoadLPCParameters(*set);
}

// True also means there was nothing to ask: no sets, or a first set without an editor. The first
// set alone names the editor, and an Exception while asking for it counts as no editor. With an
// editor but no registered wizard the answer is False.
bool TBasePrintHelper::ExecuteParameters(bool aReadOnly)
{
    if (FLPCParametersArray.empty())
        return true;
    QString editor;
    try {
        editor = FLPCParametersArray.front()->GetBranchEditorClassName(1);
    } catch (const Exception &) {
        editor.clear();
    }
    if (editor.isEmpty())
        return true;
    // The wizard finds the editor name at index 0, this helper at 1 and the sets from 2 on. The
    // pointers are borrowed; the sets stay owned by FLPCParametersArray.
    TVariantArray list{Variant(editor), Variant(static_cast<TObject *>(this))};
    for (const std::unique_ptr<TBaseLPCParameters> &set : FLPCParametersArray)
        list.push_back(Variant(static_cast<TObject *>(set.get())));
    const TParametersWizard wizard = Wizard().Get();
    return wizard ? wizard(list, aReadOnly) : false;
}

Variant TBasePrintHelper::GetParams(int aIndex) const
{
    if (aIndex < 0 || aIndex >= ParamsLength())
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return FParams[static_cast<size_t>(aIndex)];
}

TBaseLPCParameters *TBasePrintHelper::GetLPCParameters(int aIndex) const
{
    if (aIndex < 0 || aIndex >= static_cast<int>(FLPCParametersArray.size()))
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(aIndex));
    return FLPCParametersArray[static_cast<size_t>(aIndex)].get();
}

// A helper without a report, an unknown name and an object of another type all end in the same
// exception; aMethod puts the calling getter's name into its text.
template <typename T> T *TBasePrintHelper::Find(const QString &aName, const char *aMethod) const
{
    TfrxComponent *found = FReport ? FReport->FindObject(aName) : nullptr;
    T *typed = dynamic_cast<T *>(found);
    if (!typed)
        throw Exception(
            QStringLiteral("TBasePrintHelper.%1 - nie znaleziono obiektu: %2").arg(QLatin1String(aMethod), aName));
    return typed;
}

TfrxComponent *TBasePrintHelper::GetChild(const QString &aName) const
{
    return Find<TfrxComponent>(aName, "GetChild");
}

TfrxMemoView *TBasePrintHelper::GetMemo(const QString &aName) const
{
    return Find<TfrxMemoView>(aName, "GetMemo");
}

TfrxCheckBoxView *TBasePrintHelper::GetCheckBox(const QString &aName) const
{
    return Find<TfrxCheckBoxView>(aName, "GetCheckBox");
}

TfrxBarCodeView *TBasePrintHelper::GetMyBarCode(const QString &aName) const
{
    return Find<TfrxBarCodeView>(aName, "GetMyBarCode");
}

TfrxBarcode2DView *TBasePrintHelper::GetMyBarcode2D(const QString &aName) const
{
    return Find<TfrxBarcode2DView>(aName, "GetMyBarcode2D");
}

TfrxPictureView *TBasePrintHelper::GetPicture(const QString &aName) const
{
    return Find<TfrxPictureView>(aName, "GetPicture");
}

// Takes the first title it finds: the data memo's hint, the header's text, then the name between #
// signs. Line breaks and commas in the header become spaces, so "Cena,\r\nnetto" gives "Cena
// netto" with two. Without a data memo the result is empty, except "Lp." for RowNumber.
QString TBasePrintHelper::GetReportMemoText(const QString &aMemoFieldName)
{
    auto *data = dynamic_cast<TfrxMemoView *>(FReport->FindObject(QStringLiteral("dbmmo") + aMemoFieldName));
    if (!data)
        return aMemoFieldName == u"RowNumber" ? QStringLiteral("Lp.") : QString();
    if (!data->Hint().isEmpty())
        return data->Hint();
    if (auto *header = dynamic_cast<TfrxMemoView *>(
            FReport->FindObject(QStringLiteral("mmo") + aMemoFieldName + QStringLiteral("Header"))))
        return header->Text()
            .replace(QStringLiteral("\r\n"), QStringLiteral(" "))
            .replace(QLatin1Char(','), QLatin1Char(' '));
    return QLatin1Char('#') + aMemoFieldName + QLatin1Char('#');
}

bool TBasePrintHelper::GetReportMemoVisible(const QString &aMemoFieldName)
{
    const TfrxComponent *data = FReport->FindObject(QStringLiteral("dbmmo") + aMemoFieldName);
    return data && data->Visible();
}

QString TBasePrintHelper::GetReportMemoDisplayFormat(const QString &aMemoFieldName)
{
    const auto *data = dynamic_cast<TfrxMemoView *>(FReport->FindObject(QStringLiteral("dbmmo") + aMemoFieldName));
    return data ? data->DisplayFormat() : QString();
}

// The report gets an expression, not a value, so each type is written as a literal. Numbers need
// "." for the decimal separator: 12,5 becomes 12.5. Text is quoted with its apostrophes doubled:
// O'Neil becomes 'O''Neil'.
void TBasePrintHelper::SetVariable(const QString &aVariableName, const Variant &aValue)
{
    QString expression;
    switch (aValue.VarType()) {
    case TVarType::Integer:
    case TVarType::Int64:
    case TVarType::Double:
    case TVarType::Currency:
        expression = VarToStr(aValue).replace(QLatin1Char(','), QLatin1Char('.'));
        break;
    case TVarType::Boolean:
        expression = aValue.AsBoolean() ? QStringLiteral("True") : QStringLiteral("False");
        break;
    case TVarType::Unassigned:
    case TVarType::Null:
        expression = QStringLiteral("Null");
        break;
    default:
        expression =
            QLatin1Char('\'') + VarToStr(aValue).replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
        break;
    }
    FReport->SetVariable(aVariableName, expression);
}

int TBasePrintHelper::MilimeterToPixel(double aValue)
{
    return static_cast<int>(std::lround(aValue * FrxPixelsPerMm));
}

// Sizes are in millimetres. Up to 210 gives upright A4 and up to 297 A4 on its side; wider paper
// keeps the 297:210 proportion, so 400 gets a height of about 282.8.
void TBasePrintHelper::SetPaper(TfrxReportPage &aPage, double aWidth) const
{
    if (aWidth <= 210) {
        aPage.SetLandscape(false);
        aPage.SetPaperWidth(210);
        aPage.SetPaperHeight(297);
    } else if (aWidth <= 297) {
        aPage.SetLandscape(true);
        aPage.SetPaperWidth(297);
        aPage.SetPaperHeight(210);
    } else {
        aPage.SetLandscape(true);
        aPage.SetPaperWidth(aWidth);
        aPage.SetPaperHeight(aWidth * 210 / 297);
    }
}

// The width to take off is in screen pixels: 96 are 2.54 cm, or 25.4 mm, so a page of 420 shrinks
// to 394.6. SetPaper then picks the format.
void TBasePrintHelper::DecPagePaperWidth(const QString &aPageName, double aDecWidth)
{
    TfrxReportPage *page = FReport ? FReport->FindPage(aPageName) : nullptr;
    if (!page)
        return;
    const double centimetres = std::round(aDecWidth) * 2.54 / ScreenPixelsPerInch;
    SetPaper(*page, page->PaperWidth() - centimetres * 10);
}

// Unlike SetPaper, this keeps a narrow page at its own width: 180 stays 180 by 297 and is not
// widened to 210.
void TBasePrintHelper::FitPageToPaperWidth()
{
    TfrxReportPage *page = FReport ? FReport->FindPage(u"Page1") : nullptr;
    if (!page)
        return;
    const double width = page->PaperWidth();
    if (width <= 210) {
        page->SetLandscape(false);
        page->SetPaperWidth(width);
        page->SetPaperHeight(297);
    } else {
        SetPaper(*page, width);
    }
}

// aValue is in tenths of a millimetre: 2100 sets 210 on each design page, while FPageWidth keeps
// 2100.
void TBasePrintHelper::SetPageWidth(double aValue)
{
    FPageWidth = aValue;
    for (TfrxReportPage *page : FReport->DesignPages())
        page->SetPaperWidth(aValue / 10);
}

void TBasePrintHelper::SetPageHeight(double aValue)
{
    FPageHeight = aValue;
    for (TfrxReportPage *page : FReport->DesignPages())
        page->SetPaperHeight(aValue / 10);
}

// Returns the left edge for the next column. With aLeft 0, a row number 40 wide and a header 100
// wide, the column starts at 40 and 140 comes back. A hidden column, or one lacking its data or
// header object, returns 0, which is no position: passed on as aLeft it would start the row again.
double TBasePrintHelper::SetReportColumnVisible(const QString &aColumnName, bool aVisible, double aLeft,
                                                TfrxAlign aAlign)
{
    auto find = [this](const QString &aName) { return FReport->FindObject(aName); };
    TfrxComponent *data = find(QStringLiteral("dbmmo") + aColumnName);
    TfrxComponent *header = find(QStringLiteral("mmo") + aColumnName + QStringLiteral("Header"));
    if (!data || !header) {
        FitPageToPaperWidth();
        return 0;
    }
    TfrxComponent *sum = find(QStringLiteral("mmo") + aColumnName + QStringLiteral("Sum"));
    TfrxComponent *groupF = find(QStringLiteral("mmo") + aColumnName + QStringLiteral("GroupF"));
    TfrxComponent *groupF2 = find(QStringLiteral("mmo") + aColumnName + QStringLiteral("GroupF2"));
    // An object joins the footers only when it sits in the right kind of band; one of the same
    // name elsewhere keeps its size and visibility.
    std::vector<TfrxComponent *> footers;
    if (IsSummaryOrGroupFooter(sum))
        footers.push_back(sum);
    for (TfrxComponent *f : {groupF, groupF2})
        if (IsGroupFooter(f))
            footers.push_back(f);

    if (!aVisible) {
        // Must run before the widths are zeroed, because the paper shrinks by the data object's
        // current width.
        DecPagePaperWidth(QStringLiteral("Page1"), data->Width());
        for (TfrxComponent *object : std::vector<TfrxComponent *>{data, header})
            object->SetWidth(0), object->SetLeft(0);
        for (TfrxComponent *object : footers)
            object->SetWidth(0), object->SetLeft(0);
    } else {
        FitPageToPaperWidth();
    }
    data->SetVisible(aVisible);
    header->SetVisible(aVisible);
    for (TfrxComponent *object : footers)
        object->SetVisible(aVisible);
    if (!aVisible)
        return 0;

    TfrxComponent *rowHeader = find(QStringLiteral("mmoRowNumberHeader"));
    TfrxComponent *rowNumber = find(QStringLiteral("mmoRowNumber"));
    double left = aLeft;
    // The first column brings the row number with it. Here the data object's width rules the
    // header and footers, while for the column itself the header's width does.
    if (rowHeader && rowNumber && aLeft == 0) {
        rowHeader->SetWidth(rowNumber->Width());
        for (TfrxComponent *object : {rowHeader, rowNumber}) {
            object->SetLeft(0);
            SetAlign(object, aAlign);
        }
        if (TfrxComponent *group = find(QStringLiteral("mmoRowNumberGroup"))) {
            group->SetLeft(0);
            SetAlign(group, aAlign);
        }
        left = rowNumber->Width();
        TfrxComponent *rowSum = find(QStringLiteral("mmoRowNumberSum"));
        TfrxComponent *rowGroupF = find(QStringLiteral("mmoRowNumberGroupF"));
        for (TfrxComponent *object :
             {IsSummaryOrGroupFooter(rowSum) ? rowSum : nullptr, IsGroupFooter(rowGroupF) ? rowGroupF : nullptr})
            if (object) {
                object->SetWidth(rowHeader->Width());
                object->SetLeft(0);
                SetAlign(object, aAlign);
            }
    }
    // In a report with this object the column has been made visible by now, but its position and
    // width are left alone.
    if (find(QStringLiteral("mmoFree1Header")))
        return 0;
    data->SetWidth(header->Width());
    for (TfrxComponent *object : {data, header}) {
        object->SetLeft(left);
        SetAlign(object, aAlign);
    }
    for (TfrxComponent *object : footers) {
        object->SetWidth(header->Width());
        object->SetLeft(left);
        SetAlign(object, aAlign);
    }
    return left + header->Width();
}

// Knows just %s and %%: "100%% z %s" with "5" gives "100% z 5". Values are used from left to right
// and not scanned again, so a % inside one stays as it is. Surplus values are ignored; a missing
// value, another letter or a % at the end throws.
QString TBasePrintHelper::FormatMemoTemplate(const QString &aTemplate, const QStringList &aValues)
{
    QString out;
    int next = 0;
    for (qsizetype i = 0; i < aTemplate.size(); ++i) {
        const QChar c = aTemplate[i];
        if (c != u'%') {
            out += c;
            continue;
        }
        const QChar kind = i + 1 < aTemplate.size() ? aTemplate[i + 1] : QChar();
        if (kind == u'%') {
            out += c;
        } else if (kind == u's' && next < aValues.size()) {
            out += aValues[next++];
        } else {
            throw EConvertError(QStringLiteral("Format '%1' invalid or incompatible with argument").arg(aTemplate));
        }
        // Skips the character after the %, which has been dealt with above.
        ++i;
    }
    return out;
}
