#include "platform/report/FrxExport.h"

#include "platform/libraries/ZipArchive.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxExportFile.h"
#include "platform/report/FrxExportPageScan.h"
#include "platform/report/FrxRenderer.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportErrors.h"

#include <QFile>
#include <QHash>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <span>
#include <unordered_map>

namespace {

// The children of a page or band as the grid reads them: from a page's objects, or from its scan.
struct TExportTreeChild
{
    const TfrxComponent *Object;

    bool NameIs(const QByteArray &aName) const { return QLatin1StringView(aName) == Object->ElementName(); }
    QByteArray Name() const { return Object->ElementName().toLatin1(); }
    const TfrxComponent *Source(const TfrxPreparedReport &aPrepared) const { return aPrepared.SourceObject(*Object); }
    TfrxAttributeRange Attributes() const { return Object->AttributeViews(); }

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        for (const auto &child : Object->Children())
            if (child->Kind() == TfrxComponent::TNodeKind::Element)
                aVisit(TExportTreeChild{child.get()});
    }
};

struct TExportScanChild
{
    const TExportPageScan *Scan;
    const TExportPageScan::TElement *Element;

    bool NameIs(const QByteArray &aName) const
    {
        // Names are a few letters: compared here rather than by a library call.
        const qsizetype size = aName.size();
        if (size != Element->Name.size())
            return false;
        const char *const a = aName.constData();
        const char *const b = Element->Name.data();
        for (qsizetype i = 0; i < size; ++i)
            if (a[i] != b[i])
                return false;
        return true;
    }
    QByteArray Name() const { return Element->Name.toByteArray(); }
    const TfrxComponent *Source(const TfrxPreparedReport &aPrepared) const
    {
        const TfrxComponent named(QString::fromLatin1(Element->Name));
        return aPrepared.SourceObject(named);
    }
    std::span<const TfrxAttributeView> Attributes() const { return Scan->AttributesOf(*Element); }

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        const auto &inner = Scan->Inner();
        for (quint32 i = 0; i < Element->ChildCount; ++i)
            aVisit(TExportScanChild{Scan, &inner[Element->FirstChild + i]});
    }
};

// The scanned page itself, as a parent of its top elements.
struct TExportScanPage
{
    const TExportPageScan *Scan;

    template <typename TVisit> void ForEachChild(TVisit &&aVisit) const
    {
        for (const TExportPageScan::TElement &element : Scan->Top())
            aVisit(TExportScanChild{Scan, &element});
    }
};

class TTextCollector
{
public:
    explicit TTextCollector(const TfrxPreparedReport &aPrepared)
        : FPrepared(aPrepared), FInfo(aPrepared.Root().FileInfo())
    {
    }

    // What the collector gives of a text: nothing (only where it is), the text, or a text whose
    // bytes are its UTF-8 as a view of them (the caller keeps the bytes while it reads the texts).
    enum class TTexts
    {
        None,
        Strings,
        Views,
    };
    void SetTexts(TTexts aTexts) { FGiven = aTexts; }

    // aSource is the source object aParent was made from, when known: a band's rendered objects
    // come in the same order every time the band is printed, so their sources are remembered by
    // position and only checked by name, not looked up again.
    template <typename TParent>
    void Collect(const TParent &aParent, const TfrxComponent *aSource, int aPage, double aX, double aY,
                 std::vector<TPlacedText> &aOut)
    {
        std::vector<TSeenChild> *seen = aSource ? &FSeenChildren[aSource] : nullptr;
        size_t position = 0;
        aParent.ForEachChild([&](const auto &object) {
            const TSourceFacts *known = nullptr;
            if (seen && position < seen->size() && object.NameIs((*seen)[position].Name)) {
                known = (*seen)[position].Facts;
            } else {
                known = FactsOf(object.Source(FPrepared));
                if (seen) {
                    if (position < seen->size())
                        (*seen)[position] = {object.Name(), known};
                    else
                        seen->push_back({object.Name(), known});
                }
            }
            ++position;
            if (!known || !known->Text)
                return;
            const TSourceFacts &facts = *known;
            // A rendered object carries only what differs from its source: usually its text.
            bool visible = facts.Visible;
            double left = facts.Left;
            double top = facts.Top;
            bool bold = facts.Bold;
            // Views into the object's own attributes, valid while it is not changed.
            std::optional<TfrxAttributeView> text;
            for (const TfrxAttributeView attribute : object.Attributes()) {
                const QByteArrayView name = attribute.Name;
                if (name.size() == 1) {
                    const char letter = name.front();
                    if (letter == 'u')
                        text = attribute;
                    else if (letter == 'l')
                        left = ExportNumber(attribute.Value);
                    else if (letter == 't')
                        top = ExportNumber(attribute.Value);
                } else if (name == "Visible") {
                    visible = attribute.Value != "False";
                } else if (name == "Font.Style") {
                    bold = attribute.Value.toInt() & 1;
                }
            }
            if (!visible)
                return;
            TPlacedText &placed = aOut.emplace_back();
            placed.Page = aPage;
            placed.Top = std::lround(aY + top);
            placed.Left = std::lround(aX + left);
            placed.Bold = bold;
            if (FGiven == TTexts::None)
                return;
            if (!text)
                placed.Text = facts.Value;
            else if (FGiven == TTexts::Views && (FrxIsAscii(text->Value) || (FUtf8 && IsPlainUtf8(text->Value)))) {
                placed.AsBytes = true;
                placed.Bytes = text->Value;
            } else
                placed.Text = Decode(text->Value);
        });
    }

private:
    struct TSeenChild
    {
        QByteArray Name;
        const TSourceFacts *Facts = nullptr;
    };

    // The facts of a source object, read once; none for an object without a source.
    const TSourceFacts *FactsOf(const TfrxComponent *aSource)
    {
        if (!aSource)
            return nullptr;
        auto it = FFacts.find(aSource);
        if (it == FFacts.end())
            it = FFacts.emplace(aSource, Facts(*aSource)).first;
        return &it->second;
    }

    // A text attribute's value; plain ASCII (most texts) is read straight from the object's bytes.
    // UTF-8 that reads back as the same bytes: well formed, no byte order mark in front, no
    // characters that are none.
    static bool IsPlainUtf8(QByteArrayView aValue)
    {
        const auto *at = reinterpret_cast<const unsigned char *>(aValue.data());
        const auto *const end = at + aValue.size();
        if (aValue.startsWith("\xEF\xBB\xBF"))
            return false;
        while (at < end) {
            const unsigned char lead = *at;
            if (lead < 0x80) {
                ++at;
                continue;
            }
            int length = 0;
            char32_t code = 0;
            if (lead >= 0xC2 && lead <= 0xDF) {
                length = 2;
                code = lead & 0x1F;
            } else if (lead >= 0xE0 && lead <= 0xEF) {
                length = 3;
                code = lead & 0x0F;
            } else if (lead >= 0xF0 && lead <= 0xF4) {
                length = 4;
                code = lead & 0x07;
            } else {
                return false;
            }
            if (end - at < length)
                return false;
            for (int k = 1; k < length; ++k) {
                if ((at[k] & 0xC0) != 0x80)
                    return false;
                code = (code << 6) | (at[k] & 0x3F);
            }
            if ((length == 3 && code < 0x800) || (length == 4 && (code < 0x10000 || code > 0x10FFFF)) ||
                (code >= 0xD800 && code < 0xE000) || (code >= 0xFDD0 && code < 0xFDF0) || (code & 0xFFFE) == 0xFFFE)
                return false;
            at += length;
        }
        return true;
    }

    QString Decode(QByteArrayView aValue) const
    {
        if (FrxIsAscii(aValue))
            return QString::fromLatin1(aValue);
        return FInfo ? FInfo->Decode(u"u", aValue.toByteArray()) : QString::fromUtf8(aValue);
    }

    static TSourceFacts Facts(const TfrxComponent &aSource)
    {
        TSourceFacts facts;
        const auto *memo = dynamic_cast<const TfrxMemoView *>(&aSource);
        facts.Text =
            memo || dynamic_cast<const TfrxRichView *>(&aSource) || aSource.ElementName() == u"TfrxDBCrossView";
        if (!facts.Text)
            return facts;
        facts.Visible = aSource.Prop(u"Visible") != u"False";
        facts.Left = ExportNumber(aSource.Prop(u"Left"));
        facts.Top = ExportNumber(aSource.Prop(u"Top"));
        facts.Bold = aSource.IntProp(u"Font.Style", 0) & 1;
        facts.Value = memo ? memo->Text() : aSource.Prop(u"Text");
        return facts;
    }

    const TfrxPreparedReport &FPrepared;
    const TfrxFileInfo *FInfo;
    TTexts FGiven = TTexts::Strings;
    // Texts read as UTF-8 (the file does not keep them in a code page).
    bool FUtf8 = !FInfo || FInfo->Strings != TfrxStringEncoding::Ansi;
    // Node-based maps: the facts stay where they are while others are added.
    std::unordered_map<const TfrxComponent *, TSourceFacts> FFacts;
    std::unordered_map<const TfrxComponent *, std::vector<TSeenChild>> FSeenChildren;
};

// The placed texts of prepared pages, a page at a time, in reading order: top to bottom, left to
// right. Bands come down the page in order: most pages need no sorting, the others (objects placed
// on the page, overlays) are sorted.
class TExportPageReader
{
public:
    TExportPageReader(const TfrxPreparedReport &aPrepared, bool aData)
        : FPrepared(aPrepared), FData(aData), FCollector(aPrepared)
    {
    }

    using TTexts = TTextCollector::TTexts;

    // The page's texts (without them: where they are, in no order), valid until the next page is
    // read; the caller may move the texts out. Views are given only of pages read from their bytes.
    std::vector<TPlacedText> &Read(int aPage, TTexts aTexts)
    {
        FTexts.clear();
        FTextsRead = aTexts != TTexts::None;
        FDataSeen = false;
        if (aPage == 0)
            FLastHeaders.clear();
        // Pages kept as bytes are read straight from them; pages kept as objects, and bytes the
        // scan leaves alone, through the page's objects.
        const QByteArrayView bytes = FPrepared.PageBytes(aPage);
        if (!bytes.isEmpty() && FScan.Scan(bytes)) {
            FCollector.SetTexts(aTexts);
            Gather(TExportScanPage{&FScan}, aPage);
        } else {
            FCollector.SetTexts(aTexts == TTexts::Views ? TTexts::Strings : aTexts);
            const std::shared_ptr<const TfrxComponent> page = FPrepared.ReadPage(aPage);
            if (page)
                Gather(TExportTreeChild{page.get()}, aPage);
        }
        const auto above = [](const TPlacedText &a, const TPlacedText &b) {
            return a.Top != b.Top ? a.Top < b.Top : a.Left < b.Left;
        };
        if (aTexts != TTexts::None && !std::is_sorted(FTexts.begin(), FTexts.end(), above))
            std::stable_sort(FTexts.begin(), FTexts.end(), above);
        return FTexts;
    }

private:
    // The pages' bands by position, as the collector keeps a band's objects: the pages of a
    // report repeat their bands, so a band's source is looked up only where the name at its place
    // changes.
    struct TSeenBand
    {
        QByteArray Name;
        const TfrxBand *Source = nullptr;
        TfrxBandType Type{};
        double Left = 0;
        // A header the engine prints again at the top of each page (column headers, headers
        // marked to repeat): data holds it once.
        bool Repeats = false;
    };

    // A page's texts, from its objects or from its scan alike.
    template <typename TPage> void Gather(const TPage &aPage, int aIndex)
    {
        size_t position = 0;
        aPage.ForEachChild([&](const auto &band) {
            if (position >= FSeenBands.size())
                FSeenBands.emplace_back();
            TSeenBand &seen = FSeenBands[position++];
            if (!band.NameIs(seen.Name)) {
                seen.Name = band.Name();
                seen.Source = dynamic_cast<const TfrxBand *>(band.Source(FPrepared));
                if (seen.Source) {
                    seen.Type = seen.Source->BandType();
                    seen.Left = seen.Source->Left();
                    seen.Repeats =
                        seen.Type == TfrxBandType::ColumnHeader || seen.Source->BoolProp(u"ReprintOnNewPage", false);
                }
            }
            const TfrxBand *sourceBand = seen.Source;
            if (!sourceBand)
                return; // objects placed on the page itself are gathered below

            const TfrxBandType type = seen.Type;
            if (FData &&
                (type == TfrxBandType::PageHeader || type == TfrxBandType::PageFooter || type == TfrxBandType::Overlay))
                return;
            double left = 0;
            double top = 0;
            bool ownLeft = false;
            for (const TfrxAttributeView attribute : band.Attributes()) {
                if (attribute.Name == "l") {
                    left = ExportNumber(attribute.Value);
                    ownLeft = true;
                } else if (attribute.Name == "t") {
                    top = ExportNumber(attribute.Value);
                }
            }
            if (!ownLeft)
                left = seen.Left;
            const size_t first = FTexts.size();
            FCollector.Collect(band, sourceBand, aIndex, left, top, FTexts);
            if (FData && FTextsRead) {
                if (!seen.Repeats)
                    FDataSeen = true;
                else if (IsRepeat(*sourceBand, first) && !FDataSeen && aIndex > 0)
                    FTexts.resize(first);
            }
        });
        if (!FData)
            FCollector.Collect(aPage, nullptr, aIndex, 0, 0, FTexts);
    }

    // Whether the texts of aBand from aFirst on repeat the ones it last brought: a header printed
    // again at the top of a page says nothing new, a group header with another group's value does.
    // The texts are remembered for the next time either way.
    bool IsRepeat(const TfrxBand &aBand, size_t aFirst)
    {
        std::vector<std::pair<long, QString>> texts;
        for (size_t i = aFirst; i < FTexts.size(); ++i)
            texts.emplace_back(FTexts[i].Left, FTexts[i].AsBytes ? QString::fromUtf8(FTexts[i].Bytes) : FTexts[i].Text);
        std::vector<std::pair<long, QString>> &last = FLastHeaders[&aBand];
        const bool repeat = last == texts;
        last = std::move(texts);
        return repeat;
    }

    const TfrxPreparedReport &FPrepared;
    bool FData;
    bool FTextsRead = false;
    bool FDataSeen = false; // a band of data came on the page being read
    std::unordered_map<const TfrxBand *, std::vector<std::pair<long, QString>>> FLastHeaders;
    TTextCollector FCollector;
    TExportPageScan FScan;
    std::vector<TSeenBand> FSeenBands;
    std::vector<TPlacedText> FTexts; // its room serves every page
};

} // namespace

bool FrxExportFormatFromName(const QString &aName, TfrxExportFormat *aFormat)
{
    static const QHash<QString, TfrxExportFormat> names{
        {QStringLiteral("csv"), TfrxExportFormat::Csv},   {QStringLiteral("html"), TfrxExportFormat::Html},
        {QStringLiteral("rtf"), TfrxExportFormat::Rtf},   {QStringLiteral("xml"), TfrxExportFormat::SpreadsheetXml},
        {QStringLiteral("xlsx"), TfrxExportFormat::Xlsx},
    };
    const auto it = names.constFind(aName.toLower());
    if (it == names.constEnd())
        return false;
    *aFormat = *it;
    return true;
}

TfrxExportGrid FrxExportGrid(const TfrxPreparedReport &aPrepared, bool aData)
{
    TExportPageReader reader(aPrepared, aData);
    TfrxExportGrid grid;
    // Texts of one page at a time, then moved into the grid's one vector of cells. A cell's column
    // holds its left edge until all edges are known.
    std::vector<long> lefts; // the distinct left edges, few: kept sorted as they turn up
    std::vector<size_t> rowStarts;
    const int pageCount = aPrepared.PageCount();
    for (int p = 0; p < pageCount; ++p) {
        std::vector<TPlacedText> &texts = reader.Read(p, TExportPageReader::TTexts::Strings);
        // The pages of a report are much alike: the first tells how many cells the rest will bring.
        if (p == 0 && pageCount > 1)
            grid.AllCells.reserve(texts.size() * static_cast<size_t>(pageCount) + 64);
        for (size_t i = 0; i < texts.size(); ++i) {
            TPlacedText &text = texts[i];
            const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
            if (at == lefts.end() || *at != text.Left)
                lefts.insert(at, text.Left);
            if (i == 0 || text.Top != texts[i - 1].Top) {
                grid.Rows.push_back({p, {}});
                rowStarts.push_back(grid.AllCells.size());
            } else if (texts[i - 1].Left == text.Left) {
                // Texts meeting in one cell.
                QString &joined = grid.AllCells.back().Text;
                joined += QLatin1Char(' ');
                joined += text.Text;
                continue;
            }
            grid.AllCells.push_back({static_cast<int>(text.Left), std::move(text.Text), text.Bold});
        }
    }
    grid.Columns = static_cast<int>(lefts.size());
    for (TfrxExportCell &cell : grid.AllCells)
        cell.Column = static_cast<int>(std::lower_bound(lefts.begin(), lefts.end(), long{cell.Column}) - lefts.begin());
    for (size_t r = 0; r < grid.Rows.size(); ++r) {
        const size_t end = r + 1 < rowStarts.size() ? rowStarts[r + 1] : grid.AllCells.size();
        grid.Rows[r].Cells = std::span<const TfrxExportCell>(grid.AllCells.data() + rowStarts[r], end - rowStarts[r]);
    }
    return grid;
}

namespace {

// A CSV cell of the rows written page by page: a text as its UTF-8 bytes in the page, or as text.
struct TCsvCell
{
    int Column = 0;
    bool AsBytes = false;
    QByteArrayView Bytes;
    QString Text;
};

void AppendCsvField(QByteArray &aOut, const TCsvCell &aCell)
{
    if (!aCell.AsBytes || StartsLikeFormula(aCell.Bytes)) {
        aOut += CsvField(aCell.AsBytes ? QString::fromUtf8(aCell.Bytes) : aCell.Text).toUtf8();
        return;
    }
    const QByteArrayView text = aCell.Bytes;
    bool quote = false;
    for (const char c : text)
        if (c == ';' || c == '"' || c == '\n' || c == '\r') {
            quote = true;
            break;
        }
    if (!quote) {
        aOut += text;
        return;
    }
    aOut += '"';
    for (const char c : text) {
        if (c == '"')
            aOut += '"';
        aOut += c;
    }
    aOut += '"';
}

void AppendCsvRow(QByteArray &aOut, const std::vector<TCsvCell> &aCells, int aColumns)
{
    int column = 0;
    for (const TCsvCell &cell : aCells) {
        for (; column < cell.Column; ++column)
            aOut += ';';
        AppendCsvField(aOut, cell);
    }
    for (; column < aColumns - 1; ++column)
        aOut += ';';
    aOut += "\r\n";
}

// The CSV of prepared pages without their grid, texts held as UTF-8 straight from the pages' bytes:
// rows are written page by page, each as the grid would hold it, and a long report never holds all
// its cells at once. The columns are every left edge of a text; the pages of a report mostly repeat
// the first page's, so the writing starts with those and starts again with all of them, read from
// every page first, when a later page brings another.
void ExportFrxCsvByPages(const TfrxPreparedReport &aPrepared, const QString &aFileName)
{
    using TTexts = TExportPageReader::TTexts;
    TExportPageReader reader(aPrepared, true);
    const int pageCount = aPrepared.PageCount();
    std::vector<long> lefts;
    const auto addLefts = [&](int aPage) {
        for (const TPlacedText &text : reader.Read(aPage, TTexts::None)) {
            const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
            if (at == lefts.end() || *at != text.Left)
                lefts.insert(at, text.Left);
        }
    };
    if (pageCount > 0)
        addLefts(0);
    for (bool allLefts = pageCount <= 1;; allLefts = true) {
        if (allLefts)
            for (int p = 1; p < pageCount; ++p)
                addLefts(p);
        const int columns = static_cast<int>(lefts.size());
        TChunkedFile file(aFileName, false);
        QByteArray &out = file.Bytes();
        out += "\xEF\xBB\xBF";
        std::vector<TCsvCell> row;
        bool written = true;
        for (int p = 0; p < pageCount && written; ++p) {
            std::vector<TPlacedText> &texts = reader.Read(p, TTexts::Views);
            for (size_t i = 0; i < texts.size(); ++i) {
                TPlacedText &text = texts[i];
                const auto at = std::lower_bound(lefts.begin(), lefts.end(), text.Left);
                if (at == lefts.end() || *at != text.Left) {
                    written = false; // a column the first page does not have
                    break;
                }
                if (i == 0 || text.Top != texts[i - 1].Top) {
                    if (i > 0) {
                        file.Spill();
                        AppendCsvRow(out, row, columns);
                    }
                    row.clear();
                } else if (texts[i - 1].Left == text.Left) {
                    // Texts meeting in one cell.
                    TCsvCell &joined = row.back();
                    if (joined.AsBytes) {
                        joined.Text = QString::fromUtf8(joined.Bytes);
                        joined.AsBytes = false;
                    }
                    joined.Text += QLatin1Char(' ');
                    joined.Text += text.AsBytes ? QString::fromUtf8(text.Bytes) : text.Text;
                    continue;
                }
                TCsvCell &cell = row.emplace_back();
                cell.Column = static_cast<int>(at - lefts.begin());
                cell.AsBytes = text.AsBytes;
                cell.Bytes = text.Bytes;
                cell.Text = std::move(text.Text);
            }
            if (written && !texts.empty()) {
                file.Spill();
                AppendCsvRow(out, row, columns);
            }
        }
        if (written) {
            file.Finish();
            return;
        }
    }
}

} // namespace

void ExportFrxReport(const TfrxPreparedReport &aPrepared, TfrxExportFormat aFormat, const QString &aFileName)
{
    switch (aFormat) {
    case TfrxExportFormat::Csv:
        ExportFrxCsvByPages(aPrepared, aFileName);
        return;
    case TfrxExportFormat::Html:
        WriteFrxHtml(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::Rtf:
        WriteFrxRtf(FrxExportGrid(aPrepared, false), aFileName);
        return;
    case TfrxExportFormat::SpreadsheetXml:
        WriteFrxSpreadsheetXml(FrxExportGrid(aPrepared, true), aFileName);
        return;
    case TfrxExportFormat::Xlsx:
        WriteFrxXlsx(FrxExportGrid(aPrepared, true), aFileName);
        return;
    }
}
