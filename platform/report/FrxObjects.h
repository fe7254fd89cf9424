#pragma once

#include "platform/report/FrxComponent.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <vector>

// The engine's objects as typed views over their attributes. Every getter reads the attribute the
// engine writes and falls back to the engine's default where the file leaves it out; every setter
// writes the attribute the engine would read.

class TfrxPage;
class TfrxReportPage;
class TfrxBand;

// One data set the report uses: the component's name and the alias its expressions use.
struct TfrxDataSetBinding
{
    QString DataSet;
    QString DataSetName;
};

// One report variable; a name starting with a blank is a category heading.
struct TfrxVariable
{
    QString Name;
    QString Value;
    bool IsCategory() const { return Name.startsWith(QLatin1Char(' ')); }
};

class TfrxReport : public TfrxComponent
{
public:
    using TfrxComponent::TfrxComponent;

    bool IsInherited() const { return ElementName() == u"inherited"; }
    QString Version() const { return Prop(u"Version"); }
    QString ParentReport() const { return Prop(u"ParentReport"); }
    QString ScriptText() const { return Prop(u"ScriptText.Text"); }

    // Pages in file order: the data page (when the file has one), dialog pages and design pages.
    std::vector<TfrxPage *> Pages() const;
    // The pages that print, in file order.
    std::vector<TfrxReportPage *> DesignPages() const;
    TfrxReportPage *FindPage(QStringView aName) const;

    // Data sets and variables, from the child elements of newer files or the binary property data
    // of older ones (which the setters rewrite in the same form).
    std::vector<TfrxDataSetBinding> Datasets() const;
    std::vector<TfrxVariable> Variables() const;
    QString Variable(QStringView aName) const;
    void SetVariable(const QString &aName, const QString &aValue);
    void AddDataset(const TfrxDataSetBinding &aBinding);

private:
    bool UsesPropData() const;
    // The items of a list ("Datasets", "Variables"), two of their values each.
    std::vector<std::pair<QString, QString>> ListItems(const QString &aList, const QString &aFirst,
                                                       const QString &aSecond) const;
};

class TfrxPage : public TfrxComponent
{
public:
    using TfrxComponent::TfrxComponent;
};

class TfrxReportPage : public TfrxPage
{
public:
    using TfrxPage::TfrxPage;

    // Paper and margins in millimetres; the paper size is a Windows paper code (9 = A4, 256 = own).
    double PaperWidth() const { return FloatProp(u"PaperWidth", 210); }
    double PaperHeight() const { return FloatProp(u"PaperHeight", 297); }
    void SetPaperWidth(double aValue) { SetFloatProp(QStringLiteral("PaperWidth"), aValue); }
    void SetPaperHeight(double aValue) { SetFloatProp(QStringLiteral("PaperHeight"), aValue); }
    int PaperSize() const { return IntProp(u"PaperSize", 9); }
    void SetPaperSize(int aValue) { SetIntProp(QStringLiteral("PaperSize"), aValue); }
    bool Landscape() const { return Prop(u"Orientation") == u"poLandscape"; }
    void SetLandscape(bool aValue);
    double LeftMargin() const { return FloatProp(u"LeftMargin", 10); }
    double RightMargin() const { return FloatProp(u"RightMargin", 10); }
    double TopMargin() const { return FloatProp(u"TopMargin", 10); }
    double BottomMargin() const { return FloatProp(u"BottomMargin", 10); }
    int Columns() const { return IntProp(u"Columns", 0); }
    double ColumnWidth() const { return FloatProp(u"ColumnWidth", 0); }
    // The page's background picture (image bytes), empty when none.
    QByteArray BackPicture() const;

    std::vector<TfrxBand *> Bands() const;
};

enum class TfrxBandType
{
    ReportTitle,
    PageHeader,
    ColumnHeader,
    Header,
    MasterData,
    DetailData,
    SubdetailData,
    GroupHeader,
    GroupFooter,
    Footer,
    Child,
    Overlay,
    PageFooter,
    ColumnFooter,
    ReportSummary,
    Other,
};

class TfrxBand : public TfrxComponent
{
public:
    using TfrxComponent::TfrxComponent;

    TfrxBandType BandType() const;
    bool IsDataBand() const;
    QString DataSetName() const { return Prop(u"DataSetName"); }
    QString Condition() const { return Prop(u"Condition"); }
    QString ChildName() const { return Prop(u"Child"); }
    bool StartNewPage() const { return BoolProp(u"StartNewPage", false); }
    bool Stretched() const { return BoolProp(u"Stretched", false); }
    int RowCount() const { return IntProp(u"RowCount", 0); }
};

class TfrxView : public TfrxComponent
{
public:
    using TfrxComponent::TfrxComponent;

    QString DataSetName() const { return Prop(u"DataSetName"); }
    QString DataField() const { return Prop(u"DataField"); }
    // False: shown in the preview, not printed.
    bool Printable() const { return BoolProp(u"Printable", true); }
    void SetPrintable(bool aValue) { SetBoolProp(QStringLiteral("Printable"), aValue); }
    TfrxBand *Band() const;
};

class TfrxMemoView : public TfrxView
{
public:
    using TfrxView::TfrxView;

    // Early files keep the text in "Memo.Text"; it is read and written there for them.
    QString Text() const;
    void SetText(const QString &aText);
    QString Hint() const { return Prop(u"Hint"); }
    QString DisplayFormatKind() const { return Prop(u"DisplayFormat.Kind"); }
    QString DisplayFormat() const { return Prop(u"DisplayFormat.FormatStr"); }
    void SetDisplayFormat(const QString &aFormat) { SetProp(QStringLiteral("DisplayFormat.FormatStr"), aFormat); }
};

class TfrxPictureView : public TfrxView
{
public:
    using TfrxView::TfrxView;

    // The picture's image bytes (BMP, PNG ...), empty when the layout stores none.
    QByteArray PictureData() const;
    // Stores image bytes in the engine's picture property; empty bytes remove the picture.
    void SetPictureData(const QByteArray &aImage);
    QString FileLink() const { return Prop(u"FileLink"); }
};

class TfrxBarCodeView : public TfrxView
{
public:
    using TfrxView::TfrxView;

    QString BarType() const { return Prop(u"BarType"); }
    QString Text() const { return Prop(u"Text"); }
    void SetText(const QString &aText) { SetProp(QStringLiteral("Text"), aText); }
    QString Expression() const { return Prop(u"Expression"); }
};

class TfrxBarcode2DView : public TfrxView
{
public:
    using TfrxView::TfrxView;

    QString BarType() const { return Prop(u"BarType", QStringLiteral("bcCodeQR")); }
    // The data travel as UTF-16LE in hexadecimal.
    QString Text() const;
    void SetText(const QString &aText);
    QString Expression() const { return Prop(u"Expression"); }
};

class TfrxCheckBoxView : public TfrxView
{
public:
    using TfrxView::TfrxView;

    bool Checked() const { return BoolProp(u"Checked", true); }
    void SetChecked(bool aValue) { SetBoolProp(QStringLiteral("Checked"), aValue); }
    QString CheckStyle() const { return Prop(u"CheckStyle", QStringLiteral("csCross")); }
};

class TfrxLineView : public TfrxView
{
public:
    using TfrxView::TfrxView;
};

class TfrxShapeView : public TfrxView
{
public:
    using TfrxView::TfrxView;
    QString Shape() const { return Prop(u"Shape", QStringLiteral("skRectangle")); }
};

class TfrxSubreport : public TfrxView
{
public:
    using TfrxView::TfrxView;
    QString PageName() const { return Prop(u"Page"); }
};

// Rich text stays as the engine's data; it is neither read nor drawn.
class TfrxRichView : public TfrxView
{
public:
    using TfrxView::TfrxView;
};

class TfrxTableObject : public TfrxView
{
public:
    using TfrxView::TfrxView;
};

// The typed object for an element name; "inherited" elements take their type from their depth
// (report, page, band, view). Unknown names give a plain TfrxComponent.
std::unique_ptr<TfrxComponent> CreateFrxComponent(const QString &aElementName, const TfrxComponent *aParent);
