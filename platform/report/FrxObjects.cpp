/*
 * Gives typed access to a report tree whose data stay in the components' attributes and child
 * elements. CreateFrxComponent picks the class for each element, and the page, band and view
 * lookups then rely on those classes through dynamic casts. Data sets and variables exist in two
 * forms, child elements or one hexadecimal property list on the root; UsesPropData chooses the
 * form for reading and writing alike. Pictures and 2D barcode texts are likewise decoded from
 * hexadecimal attributes when read and encoded again when set.
 */
#include "platform/report/FrxObjects.h"

#include "platform/report/PropStream.h"
#include "platform/report/ReportErrors.h"

#include <QHash>
#include <QRegularExpression>
#include <QtEndian>

namespace {

// Serves both BandType and CreateFrxComponent: a name entered here is created as a TfrxBand and
// also gets its type from this table.
const QHash<QString, TfrxBandType> &BandTypes()
{
    static const QHash<QString, TfrxBandType> types{
        {QStringLiteral("TfrxReportTitle"), TfrxBandType::ReportTitle},
        {QStringLiteral("TfrxPageHeader"), TfrxBandType::PageHeader},
        {QStringLiteral("TfrxColumnHeader"), TfrxBandType::ColumnHeader},
        {QStringLiteral("TfrxHeader"), TfrxBandType::Header},
        {QStringLiteral("TfrxMasterData"), TfrxBandType::MasterData},
        {QStringLiteral("TfrxDetailData"), TfrxBandType::DetailData},
        {QStringLiteral("TfrxSubdetailData"), TfrxBandType::SubdetailData},
        {QStringLiteral("TfrxGroupHeader"), TfrxBandType::GroupHeader},
        {QStringLiteral("TfrxGroupFooter"), TfrxBandType::GroupFooter},
        {QStringLiteral("TfrxFooter"), TfrxBandType::Footer},
        {QStringLiteral("TfrxChild"), TfrxBandType::Child},
        {QStringLiteral("TfrxOverlay"), TfrxBandType::Overlay},
        {QStringLiteral("TfrxPageFooter"), TfrxBandType::PageFooter},
        {QStringLiteral("TfrxColumnFooter"), TfrxBandType::ColumnFooter},
        {QStringLiteral("TfrxReportSummary"), TfrxBandType::ReportSummary},
    };
    return types;
}

// Counts the ancestors a new element would have: 0 without a parent, 1 directly under the root.
int Depth(const TfrxComponent *aParent)
{
    int depth = 0;
    for (const TfrxComponent *node = aParent; node; node = node->Parent())
        ++depth;
    return depth;
}

// The engine's variable and data-set items in binary property data: ` Name="X" Value="expr"`.
QHash<QString, QString> ParseItemText(const QString &aText)
{
    // A value runs to the first quote that is not doubled, so quotes and blanks may stand inside
    // it.
    static const QRegularExpression pair(QStringLiteral("([A-Za-z0-9_.]+)=\"((?:[^\"]|\"\")*)\""));
    QHash<QString, QString> values;
    for (auto it = pair.globalMatch(aText); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        // Undoes the doubling: a""b becomes a"b. If a key occurs twice, the later value wins.
        values.insert(m.captured(1), m.captured(2).replace(QStringLiteral("\"\""), QStringLiteral("\"")));
    }
    return values;
}

// The inverse of ParseItemText: writes the pairs in the given order, each after a blank, and
// doubles the quotes inside values so that they read back unchanged.
QString ItemText(const QList<std::pair<QString, QString>> &aPairs)
{
    QString text;
    for (const auto &[key, value] : aPairs)
        text += QLatin1Char(' ') + key + QStringLiteral("=\"") +
                QString(value).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + QLatin1Char('"');
    return text;
}

// A missing property and a list that cannot be parsed both give an empty list.
std::vector<TPropItem> ReadRootPropData(const TfrxComponent &aRoot)
{
    const std::optional<QByteArray> hex = aRoot.RawProp(u"PropData");
    if (!hex)
        return {};
    try {
        return ReadPropList(FromHex(*hex));
    } catch (const EPropStreamError &) {
        return {};
    }
}

QStringList PropStrings(const std::vector<TPropItem> &aItems, QByteArrayView aName)
{
    QStringList strings;
    if (const TPropItem *item = FindProp(aItems, aName))
        for (const TPropValue &value : item->Value.Items)
            strings << value.AsText();
    return strings;
}

// Replaces all strings of the named item, adding the item as a list if it is missing. The other
// items stay as they are, so the caller can write the whole list back.
void SetPropStrings(std::vector<TPropItem> &aItems, QByteArrayView aName, const QStringList &aStrings)
{
    TPropItem *item = FindProp(aItems, aName);
    if (!item) {
        aItems.push_back({aName.toByteArray(), {}});
        // The pointer is taken after the append, since push_back may move the elements.
        item = &aItems.back();
        item->Value.Type = TPropValueType::vaList;
    }
    item->Value.Items.clear();
    for (const QString &text : aStrings)
        item->Value.Items.push_back(TPropValue::String(text));
}

// The picture property stream: "Data" as binary, which holds the graphic class name and then the
// image (bitmaps with a length of their own first).
QByteArray PictureFromPropData(const QByteArray &aHex)
{
    try {
        const std::vector<TPropItem> items = ReadPropList(FromHex(aHex));
        const TPropItem *data = FindProp(items, "Data");
        if (!data || data->Value.Type != TPropValueType::vaBinary || data->Value.Bytes.isEmpty())
            return {};
        const QByteArray &blob = data->Value.Bytes;
        // The first byte is the length of the class name, read as unsigned so that values above
        // 127 do not turn negative.
        const int nameLength = static_cast<unsigned char>(blob[0]);
        // The name must fit into the data; otherwise the picture counts as absent.
        if (1 + nameLength > blob.size())
            return {};
        QByteArray className = blob.mid(1, nameLength);
        QByteArray image = blob.mid(1 + nameLength);
        // Earlier versions of this program wrote the JPEG class name with a length one too large,
        // so the name swallowed the image's first byte (its 0xFF); such layouts are on servers.
        if (className == QByteArray("TJPEGImage\xFF", 11) && image.startsWith('\xD8')) {
            // Moves the byte back: the 11-byte name shrinks to the 10 of "TJPEGImage", and the
            // image starts with FF D8 again. A name of the right length never gets here.
            className.chop(1);
            image.prepend('\xFF');
        }
        // A bitmap that does not start with its own "BM" mark has a four-byte little-endian length
        // before it. The size test comes first because the length is read straight from those four
        // bytes.
        if (className == "TBitmap" && image.size() >= 4 && !image.startsWith("BM"))
            image = image.mid(4, qFromLittleEndian<qint32>(image.constData()));
        return image;
    } catch (const EReportError &) {
        return {};
    }
}

// Builds the form PictureFromPropData reads: name length, class name, image, all as the binary
// item "Data" of a property list in hexadecimal. The class is chosen by the image's leading bytes,
// not by any name the caller gives.
QByteArray PictureToPropData(const QByteArray &aImage)
{
    QByteArray blob;
    // Writes the name after a one-byte length, so "TPNGObject" is preceded by the byte 10.
    const auto className = [&blob](QByteArrayView aName) { blob.append(char(aName.size())).append(aName); };
    if (aImage.startsWith("\x89PNG")) {
        className("TPNGObject");
    } else if (aImage.startsWith("\xFF\xD8")) {
        className("TJPEGImage");
    } else if (aImage.startsWith("GIF")) {
        className("TGIFImage");
    } else {
        // A bitmap carries its own length first; any other image goes the same way, so that it
        // reads back whole.
        className("TBitmap");
        char length[4];
        // Little-endian on every machine, as the reader expects: 300 bytes are stored as 2C 01 00
        // 00.
        qToLittleEndian(static_cast<qint32>(aImage.size()), length);
        blob.append(length, 4);
    }
    blob.append(aImage);
    TPropItem data{"Data", {}};
    data.Value.Type = TPropValueType::vaBinary;
    data.Value.Bytes = blob;
    std::vector<TPropItem> items;
    items.push_back(std::move(data));
    return ToHex(WritePropList(items));
}

} // namespace

// The pointers belong to the report's children; they must not be deleted and are valid only as
// long as those children exist. The same holds for DesignPages, FindPage and Bands.
std::vector<TfrxPage *> TfrxReport::Pages() const
{
    std::vector<TfrxPage *> pages;
    for (const auto &child : Children())
        if (auto *page = dynamic_cast<TfrxPage *>(child.get()))
            pages.push_back(page);
    return pages;
}

// TfrxReportPage derives from TfrxPage, so these pages also appear in Pages; data and dialog pages
// are created as plain TfrxPage and fail this cast.
std::vector<TfrxReportPage *> TfrxReport::DesignPages() const
{
    std::vector<TfrxReportPage *> pages;
    for (const auto &child : Children())
        if (auto *page = dynamic_cast<TfrxReportPage *>(child.get()))
            pages.push_back(page);
    return pages;
}

// Ignores case and returns the first match in file order, or null when no design page has the
// name.
TfrxReportPage *TfrxReport::FindPage(QStringView aName) const
{
    for (TfrxReportPage *page : DesignPages())
        if (page->Name().compare(aName, Qt::CaseInsensitive) == 0)
            return page;
    return nullptr;
}

// One child list of either kind is enough to select the element form, even if the property data
// exist as well. A report with neither form also counts as element form, so new lists are created
// as child elements.
bool TfrxReport::UsesPropData() const
{
    return HasProp(u"PropData") && !ChildElement(u"Datasets") && !ChildElement(u"Variables");
}

// The caller names the two values it wants from each item. Both forms give the items in stored
// order, and a value absent from an item's property text comes back empty.
std::vector<std::pair<QString, QString>> TfrxReport::ListItems(const QString &aList, const QString &aFirst,
                                                               const QString &aSecond) const
{
    std::vector<std::pair<QString, QString>> items;
    if (UsesPropData()) {
        for (const QString &text : PropStrings(ReadRootPropData(*this), aList.toLatin1())) {
            const QHash<QString, QString> values = ParseItemText(text);
            items.emplace_back(values.value(aFirst), values.value(aSecond));
        }
    } else if (const TfrxComponent *list = ChildElement(aList)) {
        for (const auto &item : list->Children())
            if (item->Kind() == TNodeKind::Element)
                items.emplace_back(item->Prop(aFirst), item->Prop(aSecond));
    }
    return items;
}

std::vector<TfrxDataSetBinding> TfrxReport::Datasets() const
{
    std::vector<TfrxDataSetBinding> bindings;
    for (auto &[dataSet, name] :
         ListItems(QStringLiteral("Datasets"), QStringLiteral("DataSet"), QStringLiteral("DataSetName")))
        bindings.push_back({dataSet, name});
    return bindings;
}

std::vector<TfrxVariable> TfrxReport::Variables() const
{
    std::vector<TfrxVariable> variables;
    for (auto &[name, value] : ListItems(QStringLiteral("Variables"), QStringLiteral("Name"), QStringLiteral("Value")))
        variables.push_back({name, value});
    return variables;
}

// Builds the whole list anew on each call, so a caller in a loop does better to keep the result of
// Variables. Category headings are passed over, and an unknown name gives the same empty text as a
// variable without a value.
QString TfrxReport::Variable(QStringView aName) const
{
    for (const TfrxVariable &variable : Variables())
        if (!variable.IsCategory() && variable.Name.compare(aName, Qt::CaseInsensitive) == 0)
            return variable.Value;
    return {};
}

// Changes the variable in whichever form the report uses, or appends it if no item has the name.
// Names are compared without regard to case, and an existing one keeps its stored spelling.
void TfrxReport::SetVariable(const QString &aName, const QString &aValue)
{
    if (UsesPropData()) {
        std::vector<TPropItem> items = ReadRootPropData(*this);
        QStringList texts = PropStrings(items, "Variables");
        bool found = false;
        for (QString &text : texts) {
            const QHash<QString, QString> values = ParseItemText(text);
            if (values.value(QStringLiteral("Name")).compare(aName, Qt::CaseInsensitive) == 0) {
                text = ItemText({{QStringLiteral("Name"), values.value(QStringLiteral("Name"))},
                                 {QStringLiteral("Value"), aValue}});
                found = true;
            }
        }
        if (!found)
            texts << ItemText({{QStringLiteral("Name"), aName}, {QStringLiteral("Value"), aValue}});
        SetPropStrings(items, "Variables", texts);
        // The strings sit inside one encoded property, so a change to a single variable means
        // encoding the entire list again.
        SetRawProp(QStringLiteral("PropData"), ToHex(WritePropList(items)));
        return;
    }
    TfrxComponent *list = ChildElement(u"Variables");
    if (!list) {
        // The engine writes the lists before the pages.
        qsizetype at = 0;
        if (const TfrxComponent *datasets = ChildElement(u"Datasets"))
            for (const auto &child : Children()) {
                // Counts up to and including the data sets, so the new list lands right after
                // them: with "Datasets" as the first child the position is 1. Without data sets it
                // stays 0, the very front.
                ++at;
                if (child.get() == datasets)
                    break;
            }
        list = AddChild(std::make_unique<TfrxComponent>(QStringLiteral("Variables")), at);
    }
    for (const auto &item : list->Children()) {
        if (item->Kind() == TNodeKind::Element && item->Prop(u"Name").compare(aName, Qt::CaseInsensitive) == 0) {
            item->SetProp(QStringLiteral("Value"), aValue);
            return;
        }
    }
    TfrxComponent *item = list->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("item")));
    item->SetProp(QStringLiteral("Name"), aName);
    item->SetProp(QStringLiteral("Value"), aValue);
}

// Appends without looking for an existing binding of the same name, so a caller that wants no
// duplicates has to check Datasets first.
void TfrxReport::AddDataset(const TfrxDataSetBinding &aBinding)
{
    if (UsesPropData()) {
        std::vector<TPropItem> items = ReadRootPropData(*this);
        QStringList texts = PropStrings(items, "Datasets");
        texts << ItemText(
            {{QStringLiteral("DataSet"), aBinding.DataSet}, {QStringLiteral("DataSetName"), aBinding.DataSetName}});
        SetPropStrings(items, "Datasets", texts);
        SetRawProp(QStringLiteral("PropData"), ToHex(WritePropList(items)));
        return;
    }
    TfrxComponent *list = ChildElement(u"Datasets");
    // Position 0 puts the list before the pages and before any variables, the order SetVariable
    // also keeps.
    if (!list)
        list = AddChild(std::make_unique<TfrxComponent>(QStringLiteral("Datasets")), 0);
    TfrxComponent *item = list->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("item")));
    item->SetProp(QStringLiteral("DataSet"), aBinding.DataSet);
    item->SetProp(QStringLiteral("DataSetName"), aBinding.DataSetName);
}

// Portrait is written only over an existing attribute. Landscape reads a missing one as portrait,
// so the file need not gain an entry that changes nothing.
void TfrxReportPage::SetLandscape(bool aValue)
{
    if (aValue)
        SetRawProp(QStringLiteral("Orientation"), QByteArrayLiteral("poLandscape"));
    else if (HasProp(u"Orientation"))
        SetRawProp(QStringLiteral("Orientation"), QByteArrayLiteral("poPortrait"));
}

// Empty both when the page has no picture and when the stored data cannot be decoded.
QByteArray TfrxReportPage::BackPicture() const
{
    const std::optional<QByteArray> hex = RawProp(u"BackPicture.PropData");
    return hex ? PictureFromPropData(*hex) : QByteArray();
}

std::vector<TfrxBand *> TfrxReportPage::Bands() const
{
    std::vector<TfrxBand *> bands;
    for (const auto &child : Children())
        if (auto *band = dynamic_cast<TfrxBand *>(child.get()))
            bands.push_back(band);
    return bands;
}

// An "inherited" band has no entry under its element name and therefore reports Other, which also
// makes IsDataBand false for it.
TfrxBandType TfrxBand::BandType() const
{
    return BandTypes().value(ElementName(), TfrxBandType::Other);
}

bool TfrxBand::IsDataBand() const
{
    const TfrxBandType type = BandType();
    return type == TfrxBandType::MasterData || type == TfrxBandType::DetailData || type == TfrxBandType::SubdetailData;
}

// Climbs through all ancestors rather than testing the parent alone, so a view nested in another
// view, such as a table cell, still finds its band. Null when no ancestor is a band.
TfrxBand *TfrxView::Band() const
{
    for (TfrxComponent *node = Parent(); node; node = node->Parent())
        if (auto *band = dynamic_cast<TfrxBand *>(node))
            return band;
    return nullptr;
}

QString TfrxMemoView::Text() const
{
    // The early attribute counts only while "Text" is absent; if both exist, "Text" wins.
    if (!HasProp(u"Text") && HasProp(u"Memo.Text"))
        return Prop(u"Memo.Text");
    return Prop(u"Text");
}

void TfrxMemoView::SetText(const QString &aText)
{
    // The same test as in Text, so a new text goes where the next read looks. With neither
    // attribute present, "Text" is created.
    if (!HasProp(u"Text") && HasProp(u"Memo.Text"))
        SetProp(QStringLiteral("Memo.Text"), aText);
    else
        SetProp(QStringLiteral("Text"), aText);
}

QByteArray TfrxPictureView::PictureData() const
{
    const std::optional<QByteArray> hex = RawProp(u"Picture.PropData");
    return hex ? PictureFromPropData(*hex) : QByteArray();
}

void TfrxPictureView::SetPictureData(const QByteArray &aImage)
{
    // Removing the attribute makes PictureData return empty bytes again, so setting an empty image
    // and reading it back agree.
    if (aImage.isEmpty())
        RemoveProp(u"Picture.PropData");
    else
        SetRawProp(QStringLiteral("Picture.PropData"), PictureToPropData(aImage));
}

// The hexadecimal data take precedence over the plain attribute, which is read only when they are
// absent. If they are present but cannot be decoded, the result is empty and the plain text is not
// tried.
QString TfrxBarcode2DView::Text() const
{
    const std::optional<QByteArray> hex = RawProp(u"HexData");
    if (!hex)
        return Prop(u"Text");
    try {
        const QByteArray bytes = FromHex(*hex);
        // Two bytes make one UTF-16 unit: 41 00 gives "A". The integer division leaves out an odd
        // last byte.
        QString text(bytes.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i < text.size(); ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(bytes.constData() + 2 * i));
        return text;
    } catch (const EReportError &) {
        return {};
    }
}

// Writes the data in the form Text prefers, one two-byte unit per QChar, so a character outside
// the basic plane takes two units. The plain attribute is updated only where it already exists,
// which keeps the two in step.
void TfrxBarcode2DView::SetText(const QString &aText)
{
    QByteArray bytes(aText.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < aText.size(); ++i)
        qToLittleEndian(aText[i].unicode(), bytes.data() + 2 * i);
    SetRawProp(QStringLiteral("HexData"), ToHex(bytes));
    if (HasProp(u"Text"))
        SetProp(QStringLiteral("Text"), aText);
}

// The order of the tests matters: exact names and "inherited" cases come before the general "Tfrx"
// rule. The parent must already be an object made with its own typed class, because its dynamic
// type decides what an "inherited" child becomes.
std::unique_ptr<TfrxComponent> CreateFrxComponent(const QString &aElementName, const TfrxComponent *aParent)
{
    const int depth = Depth(aParent);
    const bool inherited = aElementName == u"inherited";
    const bool underReport = aParent && dynamic_cast<const TfrxReport *>(aParent);
    if (aElementName == u"TfrxReport" || (inherited && depth == 0))
        return std::make_unique<TfrxReport>(aElementName);
    // Below the report an "inherited" element is taken for a design page; the next level down is
    // then a band and the one after that a view.
    if (aElementName == u"TfrxReportPage" || (inherited && underReport))
        return std::make_unique<TfrxReportPage>(aElementName);
    if (aElementName == u"TfrxDataPage" || aElementName == u"TfrxDialogPage")
        return std::make_unique<TfrxPage>(aElementName);
    if (BandTypes().contains(aElementName) || (inherited && dynamic_cast<const TfrxReportPage *>(aParent)))
        return std::make_unique<TfrxBand>(aElementName);
    // A table's cell is a memo at the place its column and row give it.
    if (aElementName == u"TfrxMemoView" || aElementName == u"TfrxSysMemoView" || aElementName == u"TfrxDMPMemoView" ||
        aElementName == u"TfrxTableCell")
        return std::make_unique<TfrxMemoView>(aElementName);
    if (aElementName == u"TfrxPictureView")
        return std::make_unique<TfrxPictureView>(aElementName);
    if (aElementName == u"TfrxBarCodeView")
        return std::make_unique<TfrxBarCodeView>(aElementName);
    if (aElementName == u"TfrxBarcode2DView")
        return std::make_unique<TfrxBarcode2DView>(aElementName);
    if (aElementName == u"TfrxCheckBoxView")
        return std::make_unique<TfrxCheckBoxView>(aElementName);
    if (aElementName == u"TfrxLineView")
        return std::make_unique<TfrxLineView>(aElementName);
    if (aElementName == u"TfrxShapeView")
        return std::make_unique<TfrxShapeView>(aElementName);
    if (aElementName == u"TfrxSubreport")
        return std::make_unique<TfrxSubreport>(aElementName);
    if (aElementName == u"TfrxRichView")
        return std::make_unique<TfrxRichView>(aElementName);
    if (aElementName == u"TfrxTableObject")
        return std::make_unique<TfrxTableObject>(aElementName);
    // The name says nothing about the kind of view, so only the common TfrxView attributes are
    // available. "Inherited" elements deeper than this, inside a view, end as plain components.
    if (inherited && dynamic_cast<const TfrxBand *>(aParent))
        return std::make_unique<TfrxView>(aElementName);
    // An engine object without a class of its own still becomes a view when it stands in a band,
    // so Band and Printable work on it. Anywhere else it stays a plain component under its element
    // name.
    if (aElementName.startsWith(u"Tfrx") && dynamic_cast<const TfrxBand *>(aParent))
        return std::make_unique<TfrxView>(aElementName);
    return std::make_unique<TfrxComponent>(aElementName);
}
