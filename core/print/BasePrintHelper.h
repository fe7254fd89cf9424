#pragma once

#include "core/lpc/BaseLPCParameters.h"
#include "platform/object/Object.h"
#include "platform/report/FrxObjects.h"
#include "platform/variant/Variant.h"

#include <QString>

#include <functional>
#include <memory>
#include <vector>

class TDatabaseItem;

// Where the engine aligns an object in its band: stretched to the band's width, or not at all.
enum class TfrxAlign
{
    baNone,
    baWidth,
};

// The base of every print helper: it fills one loaded layout (the print manager's report, not
// owned) for one printout. It loads the printout's parameter sets, finds the layout's objects by
// name and sets their texts, visibility and geometry; report columns follow the naming rules of
// the stored layouts ("dbmmo" + N data memo, "mmo" + N + "Header", "Sum", "GroupF", "GroupF2").
class TBasePrintHelper : public TObject
{
public:
    QString ClassName() const override { return QStringLiteral("TBasePrintHelper"); }

    explicit TBasePrintHelper(TfrxReport *aReport);
    TBasePrintHelper(TfrxReport *aReport, const TVariantArray &aParams);
    TBasePrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters);
    // The full constructor: the parameter values copied, one set made of each class (in order),
    // then every set loaded.
    TBasePrintHelper(TfrxReport *aReport, const std::vector<TLPCParametersClass> &aLPCParameters,
                     const TVariantArray &aParams);
    // Sets already made and loaded; the helper owns them from now on.
    TBasePrintHelper(TfrxReport *aReport, std::vector<std::unique_ptr<TBaseLPCParameters>> aLPCParameters);
    ~TBasePrintHelper() override;
    TBasePrintHelper(const TBasePrintHelper &) = delete;
    TBasePrintHelper &operator=(const TBasePrintHelper &) = delete;

    TfrxReport *Report() const { return FReport; }
    // The print manager makes a new report object for every layout it loads: its helper follows.
    void SetReport(TfrxReport *aReport) { FReport = aReport; }
    TDatabaseItem *DataBaseItem() const { return FDatabaseitem; }
    void SetDataBaseItem(TDatabaseItem *aItem) { FDatabaseitem = aItem; }
    bool Original() const { return FOriginal; }
    void SetOriginal(bool aValue) { FOriginal = aValue; }
    bool Copy() const { return FCopy; }
    void SetCopy(bool aValue) { FCopy = aValue; }
    bool IndividualIssuingAuthority() const { return FIndividualIssuingAuthority; }
    void SetIndividualIssuingAuthority(bool aValue) { FIndividualIssuingAuthority = aValue; }
    // Tenths of a millimetre; setting one sets that paper dimension of every design page.
    double PageWidth() const { return FPageWidth; }
    void SetPageWidth(double aValue);
    double PageHeight() const { return FPageHeight; }
    void SetPageHeight(double aValue);

    void LoadAllParameters();
    // Shows the parameter wizard (installed by the program) unless the first set's branch 1 names
    // no editor; True when there is nothing to edit or the wizard was accepted. The wizard gets
    // the editor's class name, this helper, then every parameter set in order.
    bool ExecuteParameters(bool aReadOnly);
    using TParametersWizard = std::function<bool(const TVariantArray &aList, bool aReadOnly)>;
    static void SetParametersWizard(TParametersWizard aWizard);

    virtual void FillPrintLayout() {}
    virtual QString GetReportMemoText(const QString &aMemoFieldName);
    bool GetReportMemoVisible(const QString &aMemoFieldName);
    QString GetReportMemoDisplayFormat(const QString &aMemoFieldName);
    // Texts become quoted expressions, numbers and dates their values, as the engine's variables hold them.
    void SetVariable(const QString &aVariableName, const Variant &aValue);
    Variant GetParams(int aIndex) const;
    int ParamsLength() const { return static_cast<int>(FParams.size()); }
    static int MilimeterToPixel(double aValue);
    void DecPagePaperWidth(const QString &aPageName, double aDecWidth);

    // A layout memo's text used as a format: each "%s" takes the next value, "%%" is a percent sign;
    // any other format specifier, or too few values, raises EConvertError.
    static QString FormatMemoTemplate(const QString &aTemplate, const QStringList &aValues);

protected:
    TfrxComponent *GetChild(const QString &aName) const;
    TfrxMemoView *GetMemo(const QString &aName) const;
    TfrxCheckBoxView *GetCheckBox(const QString &aName) const;
    TfrxBarCodeView *GetMyBarCode(const QString &aName) const;
    TfrxBarcode2DView *GetMyBarcode2D(const QString &aName) const;
    TfrxPictureView *GetPicture(const QString &aName) const;

    static void SetMemoText(TfrxMemoView *aMemo, const QString &aText) { aMemo->SetText(aText); }
    static void SetCheckBoxChecked(TfrxCheckBoxView *aCheckBox, bool aValue) { aCheckBox->SetChecked(aValue); }
    static void SetBarCodeText(TfrxBarCodeView *aBarCode, const QString &aText) { aBarCode->SetText(aText); }
    static void SetMemoVisible(TfrxComponent *aObject, bool aValue) { aObject->SetVisible(aValue); }
    static void SetPictureVisible(TfrxPictureView *aPicture, bool aValue) { aPicture->SetVisible(aValue); }
    static void SetPicturePrintable(TfrxPictureView *aPicture, bool aValue) { aPicture->SetPrintable(aValue); }
    static void SetBarCodeVisible(TfrxView *aBarCode, bool aValue) { aBarCode->SetVisible(aValue); }
    TBaseLPCParameters *GetLPCParameters(int aIndex) const;

    void FitPageToPaperWidth();
    // Shows or hides report column N; the left position of the next column.
    double SetReportColumnVisible(const QString &aColumnName, bool aVisible, double aLeft, TfrxAlign aAlign);

private:
    template <typename T> T *Find(const QString &aName, const char *aMethod) const;
    void SetPaper(TfrxReportPage &aPage, double aWidth) const;

    TDatabaseItem *FDatabaseitem = nullptr;
    bool FOriginal = false;
    bool FCopy = false;
    bool FIndividualIssuingAuthority = false;
    double FPageWidth = 0;
    double FPageHeight = 0;
    std::vector<std::unique_ptr<TBaseLPCParameters>> FLPCParametersArray;
    TfrxReport *FReport = nullptr;
    TVariantArray FParams;
};
