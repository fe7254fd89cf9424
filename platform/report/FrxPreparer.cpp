#include "platform/report/FrxPreparer.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxMemoText.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/ReportErrors.h"

#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSet>
#include <QTextLayout>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReport, "tessaria.platform.report")

namespace {

const QString TotalPagesMarker = QStringLiteral("\u0001TotalPages\u0001");

bool ByTop(const TfrxBand *a, const TfrxBand *b)
{
    return a->Top() < b->Top();
}

// Subreports inside subreports: deeper than this is a layout gone wrong.
constexpr int MaxSubreportDepth = 8;

QString PreparedFailure(const QString &aReason)
{
    return QStringLiteral("Nie można przygotować wydruku: %1").arg(aReason);
}

// Where the text of a memo must be cut so that what comes before fits into aHeight: the index of
// the first character of the first line that does not fit (at least one line always stays).
qsizetype SplitPoint(const QString &aText, const TfrxMemoStyle &aStyle, double aWidth, double aHeight)
{
    QString text = aText;
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(text, aStyle.Font);
    QTextOption option;
    option.setWrapMode((aStyle.Flags & Qt::TextWordWrap) ? QTextOption::WrapAtWordBoundaryOrAnywhere
                                                         : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    double y = 0;
    qsizetype cut = text.size();
    bool first = true;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max(1.0, aWidth));
        if (!first && y + line.height() > aHeight) {
            cut = line.textStart();
            break;
        }
        y += line.height();
        first = false;
    }
    layout.endLayout();
    return cut;
}

bool IsScriptEmpty(const QString &aScript)
{
    QString text = aScript.simplified().toLower();
    text.remove(QLatin1Char(' '));
    return text.isEmpty() || text == u"beginend.";
}

// One master data band and what belongs to it: its header and footer, the groups around it
// (outer first) with their footers, and its detail bands.
struct TDataBlock
{
    TfrxBand *Master = nullptr;
    TfrxBand *Header = nullptr;
    TfrxBand *Footer = nullptr;
    std::vector<TfrxBand *> Groups;
    std::vector<TfrxBand *> GroupFooters; // by group; null when none
    std::vector<TfrxBand *> Details;
};

} // namespace

class TfrxPreparer::TRun
{
public:
    using TPageSink = TfrxPreparer::TPageSink;

    TRun(const TfrxReport &aReport, const QHash<QString, TClientDataSet *> &aDataSets, const QDateTime &aNow,
         int aPageLimit, const TPageSink &aSink = {}, int aKnownTotal = 0)
        : FReport(aReport), FPrepared(std::make_unique<TfrxPreparedReport>()), FSink(aSink), FPageLimit(aPageLimit)
    {
        FBandLimit = static_cast<int>(std::clamp<qint64>(qint64(aPageLimit) * 500, 10000, 10000000));
        FContext.DataSets = aDataSets;
        FContext.Now = aNow.isValid() ? aNow : QDateTime::currentDateTime();
        FContext.TotalPagesText = aKnownTotal > 0 ? QString::number(aKnownTotal) : TotalPagesMarker;
        for (const TfrxVariable &variable : aReport.Variables())
            if (!variable.IsCategory())
                FContext.Variables.insert(variable.Name.toLower(), variable.Value);
        FContext.Aggregate = [this](const QString &aCall) { return AggregateValue(aCall); };
        FContext.Warn = [this](const QString &aMessage) { Warn(aMessage); };
        if (!IsScriptEmpty(aReport.ScriptText()))
            qCInfo(lcReport) << "Skrypt raportu" << aReport.Prop(u"ReportOptions.Name")
                             << "nie jest wykonywany; zdarzenia obiektów pominięte.";
    }

    std::unique_ptr<TfrxPreparedReport> Run()
    {
        // The report's own attributes and the source pages go with the prepared pages.
        TfrxComponent *reportSection = FPrepared->Root().ChildElement(u"report");
        auto reportCopy = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
        for (const TfrxAttribute &attribute : FReport.Attributes())
            reportCopy->SetRawProp(attribute.Name, attribute.Value);
        reportSection->AddChild(std::move(reportCopy));
        if (const TfrxFileInfo *info = FReport.FileInfo())
            FPrepared->Root().FileInfo()->DecimalSeparator = info->DecimalSeparator;

        const std::vector<TfrxReportPage *> pages = FReport.DesignPages();
        QStringList subreportPages;
        const_cast<TfrxReport &>(FReport).ForEach([&subreportPages](TfrxComponent &c) {
            if (auto *subreport = dynamic_cast<TfrxSubreport *>(&c))
                subreportPages << subreport->PageName().toLower();
            return true;
        });
        TfrxComponent *sourceSection = FPrepared->Root().ChildElement(u"sourcepages");
        for (size_t i = 0; i < pages.size(); ++i) {
            sourceSection->AddChild(pages[i]->Clone());
            FPageNames.insert(pages[i],
                              pages[i]->Name().isEmpty() ? QStringLiteral("Page%1").arg(i + 1) : pages[i]->Name());
        }
        for (size_t i = 0; i < pages.size(); ++i)
            if (!subreportPages.contains(pages[i]->Name().toLower()) && pages[i]->Visible())
                PreparePage(*pages[i], static_cast<int>(i));

        const int total = FSink ? FPageNumber : FPrepared->PageCount();
        std::vector<std::pair<int, int>> numbers;
        const QString totalText = QString::number(total);
        for (int i = 0; i < total; ++i) {
            numbers.emplace_back(i + 1, total);
            if (FSink)
                continue;
            FPrepared->Page(i)->ForEach([&totalText](TfrxComponent &object) {
                if (const QByteArray *text = object.RawProp(u"u"); text && text->contains('\x01'))
                    object.SetProp(QStringLiteral("u"), object.Prop(u"u").replace(TotalPagesMarker, totalText));
                return true;
            });
        }
        FPrepared->SetLogicalPageNumbers(numbers);
        return std::move(FPrepared);
    }

    int PageNumber() const { return FPageNumber; }

private:
    // An aggregate of a memo (SUM, MIN, MAX, COUNT, AVG). Nested here, not file-local: a member of
    // the run of a file-local type makes g++ warn (-Wsubobject-linkage) when the file is not the
    // first of its unity batch.
    struct TAccumulator
    {
        QString Function;
        QString Argument;
        QString BandName;
        double Sum = 0;
        double Min = 0;
        double Max = 0;
        int Count = 0;
    };

    // One object of a band as it will print: where (relative to the band), how high, its text and
    // what its highlight changes.
    struct TPlaced
    {
        TfrxView *View = nullptr;
        double Left = 0;
        double Top = 0;
        double Width = 0;
        double Height = 0;
        QString Text;
        bool HasText = false;
        bool Positioned = false; // l/t/w/h written whatever the source says (table cells)
        std::vector<std::pair<QString, QString>> Overrides;
    };

    struct TLayout
    {
        std::vector<TPlaced> Objects;
        std::vector<TfrxSubreport *> Subreports;
        double Height = 0;
    };

    void Warn(const QString &aMessage)
    {
        if (FWarned.contains(aMessage))
            return;
        FWarned.insert(aMessage);
        qCWarning(lcReport) << aMessage;
    }

    QString PageNameOf(const TfrxComponent &aObject) const
    {
        for (const TfrxComponent *node = &aObject; node; node = node->Parent())
            if (auto *page = dynamic_cast<const TfrxReportPage *>(node))
                return FPageNames.value(page, page->Name());
        return FPageName;
    }

    void PreparePage(TfrxReportPage &aPage, int aIndex)
    {
        FPage = &aPage;
        FPageIndex = aIndex;
        FPageName = FPageNames.value(&aPage);
        FPrintableHeight = (aPage.PaperHeight() - aPage.TopMargin() - aPage.BottomMargin()) * FrxPixelsPerMm;
        FColumns = std::clamp(aPage.Columns(), 1, 64);
        FColumnWidth = aPage.ColumnWidth() * FrxPixelsPerMm;
        if (FColumns > 1 && FColumnWidth <= 0)
            FColumnWidth = (aPage.PaperWidth() - aPage.LeftMargin() - aPage.RightMargin()) * FrxPixelsPerMm / FColumns;

        std::vector<TfrxBand *> flow = FlowBands(aPage, true);
        RegisterAggregates(aPage, true);
        FFirstPageOfDesign = FPageNumber + 1;
        StartPage(true);
        for (const TDataBlock &block : Blocks(flow))
            PrintBlock(block);
        if (FSummary)
            PrintBand(*FSummary, false);
        FinishPage(true);
        FTitle = FPageHeader = FPageFooter = FColumnHeader = FSummary = FOverlay = nullptr;
    }

    // The bands of a page in print order; with aOwnPage the page's title, headers, footers, overlay
    // and summary are taken aside (a subreport's page prints its title and summary in its flow).
    std::vector<TfrxBand *> FlowBands(TfrxReportPage &aPage, bool aOwnPage)
    {
        std::vector<TfrxBand *> bands = aPage.Bands();
        std::stable_sort(bands.begin(), bands.end(), ByTop);
        QStringList childNames;
        for (TfrxBand *band : bands)
            if (!band->ChildName().isEmpty())
                childNames << band->ChildName().toLower();
        std::vector<TfrxBand *> flow;
        TfrxBand *summary = nullptr;
        for (TfrxBand *band : bands) {
            if (childNames.contains(band->Name().toLower()) || !band->Visible())
                continue;
            switch (band->BandType()) {
            case TfrxBandType::ReportTitle:
                if (aOwnPage)
                    FTitle = band;
                else
                    flow.insert(flow.begin(), band);
                break;
            case TfrxBandType::PageHeader:
                if (aOwnPage)
                    FPageHeader = band;
                break;
            case TfrxBandType::PageFooter:
                if (aOwnPage)
                    FPageFooter = band;
                break;
            case TfrxBandType::ColumnHeader:
                if (aOwnPage)
                    FColumnHeader = band;
                break;
            case TfrxBandType::ReportSummary:
                if (aOwnPage)
                    FSummary = band;
                else
                    summary = band;
                break;
            case TfrxBandType::Overlay:
                if (aOwnPage)
                    FOverlay = band;
                break;
            case TfrxBandType::ColumnFooter:
            case TfrxBandType::Other:
                break;
            default:
                flow.push_back(band);
                break;
            }
        }
        if (summary)
            flow.push_back(summary);
        return flow;
    }

    static std::vector<TDataBlock> Blocks(const std::vector<TfrxBand *> &aFlow)
    {
        std::vector<TDataBlock> blocks;
        std::vector<TfrxBand *> pendingGroups;
        TfrxBand *pendingHeader = nullptr;
        for (TfrxBand *band : aFlow) {
            switch (band->BandType()) {
            case TfrxBandType::Header:
                pendingHeader = band;
                break;
            case TfrxBandType::GroupHeader:
                pendingGroups.push_back(band);
                break;
            case TfrxBandType::MasterData:
            case TfrxBandType::ReportTitle:
            case TfrxBandType::ReportSummary: {
                // A subreport's title and summary print once, as a block of their own.
                TDataBlock block;
                block.Master = band;
                if (band->BandType() == TfrxBandType::MasterData) {
                    block.Header = pendingHeader;
                    block.Groups = pendingGroups;
                    block.GroupFooters.assign(pendingGroups.size(), nullptr);
                    pendingGroups.clear();
                    pendingHeader = nullptr;
                }
                blocks.push_back(block);
                break;
            }
            case TfrxBandType::DetailData:
            case TfrxBandType::SubdetailData:
                if (!blocks.empty())
                    blocks.back().Details.push_back(band);
                break;
            case TfrxBandType::GroupFooter:
                // Footers below the data band close its groups from the innermost out.
                if (!blocks.empty()) {
                    TDataBlock &block = blocks.back();
                    for (size_t i = block.Groups.size(); i-- > 0;)
                        if (!block.GroupFooters[i]) {
                            block.GroupFooters[i] = band;
                            break;
                        }
                }
                break;
            case TfrxBandType::Footer:
                if (!blocks.empty() && !blocks.back().Footer)
                    blocks.back().Footer = band;
                break;
            default:
                break;
            }
        }
        return blocks;
    }

    TClientDataSet *DataSetNamed(const QString &aAlias) const
    {
        for (auto it = FContext.DataSets.begin(); it != FContext.DataSets.end(); ++it)
            if (it.key().compare(aAlias, Qt::CaseInsensitive) == 0)
                return it.value();
        return nullptr;
    }

    TClientDataSet *DataSetOf(const TfrxBand &aBand) const { return DataSetNamed(aBand.DataSetName()); }

    bool PassesFilter(const TfrxBand &aBand)
    {
        const QString filter = aBand.Prop(u"Filter").trimmed();
        if (filter.isEmpty())
            return true;
        const TfrxValue value = EvaluateExpression(filter, FContext);
        return value.Kind == TfrxValue::TKind::Boolean ? value.Boolean : value.ToString() == u"True";
    }

    void PrintBlock(const TDataBlock &aBlock)
    {
        if (aBlock.Master->BandType() != TfrxBandType::MasterData) {
            PrintBand(*aBlock.Master, false);
            return;
        }
        TClientDataSet *data = DataSetOf(*aBlock.Master);
        const int rowCount = std::min(aBlock.Master->RowCount(), 1000000);
        if (!data && rowCount <= 0)
            return;
        if (data)
            data->First();
        if (aBlock.Header)
            PrintBand(*aBlock.Header, true);
        const size_t reprintBase = FReprint.size();
        if (aBlock.Header && aBlock.Header->BoolProp(u"ReprintOnNewPage", false))
            FReprint.push_back(aBlock.Header);
        const size_t groupBase = FReprint.size();
        std::vector<TfrxValue> groupValues(aBlock.Groups.size());
        bool first = true;
        int line = 0;
        for (int row = 0; data ? !data->Eof() : row < rowCount; ++row) {
            if (!PassesFilter(*aBlock.Master) || !DetailsAllowRow(aBlock)) {
                if (data)
                    data->Next();
                continue;
            }
            // The outermost group whose value changed; the groups inside it close and open again.
            size_t changed = aBlock.Groups.size();
            for (size_t g = 0; g < aBlock.Groups.size(); ++g) {
                const TfrxValue value = EvaluateExpression(aBlock.Groups[g]->Condition(), FContext);
                if (first || !(value == groupValues[g])) {
                    changed = std::min(changed, g);
                }
                groupValues[g] = value;
            }
            if (!first)
                for (size_t g = aBlock.Groups.size(); g-- > changed;)
                    if (aBlock.GroupFooters[g])
                        PrintBand(*aBlock.GroupFooters[g], true);
            FReprint.resize(std::min(FReprint.size(), groupBase));
            for (size_t g = 0; g < aBlock.Groups.size(); ++g) {
                if (g >= changed) {
                    if (!first && aBlock.Groups[g]->StartNewPage())
                        NewPage();
                    PrintBand(*aBlock.Groups[g], true);
                }
                if (aBlock.Groups[g]->BoolProp(u"ReprintOnNewPage", false))
                    FReprint.push_back(aBlock.Groups[g]);
            }
            FContext.Line = ++line;
            if (aBlock.Master->BoolProp(u"KeepTogether", false))
                KeepTogether(aBlock);
            Accumulate(*aBlock.Master);
            PrintBand(*aBlock.Master, true);
            for (TfrxBand *detail : aBlock.Details)
                PrintDetail(*detail, aBlock.Master);
            first = false;
            if (data)
                data->Next();
        }
        FReprint.resize(std::min(FReprint.size(), groupBase));
        if (!first)
            for (size_t g = aBlock.Groups.size(); g-- > 0;)
                if (aBlock.GroupFooters[g])
                    PrintBand(*aBlock.GroupFooters[g], true);
        FReprint.resize(reprintBase);
        if (aBlock.Footer)
            PrintBand(*aBlock.Footer, true);
    }

    // The pairs "detail=master" of a detail band's link to its master, from the band or from the
    // data page's component of the detail's data set.
    QList<std::pair<QString, QString>> MasterLink(const TfrxBand &aDetail) const
    {
        QString fields = aDetail.Prop(u"MasterFields");
        if (fields.isEmpty()) {
            for (TfrxPage *page : FReport.Pages()) {
                if (dynamic_cast<TfrxReportPage *>(page))
                    continue;
                for (const auto &child : page->Children()) {
                    const QString alias = child->Prop(u"UserName", child->Name());
                    if (child->HasProp(u"MasterFields") &&
                        (alias.compare(aDetail.DataSetName(), Qt::CaseInsensitive) == 0 ||
                         child->Name().compare(aDetail.Prop(u"DataSet"), Qt::CaseInsensitive) == 0))
                        fields = child->Prop(u"MasterFields");
                }
            }
        }
        QList<std::pair<QString, QString>> pairs;
        for (const QString &pair : fields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const qsizetype equals = pair.indexOf(QLatin1Char('='));
            if (equals > 0)
                pairs.append({pair.left(equals).trimmed(), pair.mid(equals + 1).trimmed()});
        }
        return pairs;
    }

    // Whether the detail data set's current row belongs to the master's current row.
    bool LinkedRow(TClientDataSet &aDetail, const TfrxBand *aMaster,
                   const QList<std::pair<QString, QString>> &aLink) const
    {
        TClientDataSet *master = aMaster ? DataSetOf(*aMaster) : nullptr;
        if (!master || aLink.isEmpty())
            return true;
        for (const auto &[detailField, masterField] : aLink) {
            QString d = detailField;
            QString m = masterField;
            if (!aDetail.FindField(d) || !master->FindField(m))
                std::swap(d, m);
            const TfrxValue a = FieldValue(aDetail, d);
            const TfrxValue b = FieldValue(*master, m);
            if (a.Kind == TfrxValue::TKind::Null || !(a.ToString() == b.ToString()))
                return false;
        }
        return true;
    }

    // With "PrintIfDetailEmpty" off (the default), a master row none of whose detail bands has a
    // row to print is left out.
    bool DetailsAllowRow(const TDataBlock &aBlock)
    {
        if (aBlock.Details.empty() || aBlock.Master->BoolProp(u"PrintIfDetailEmpty", false))
            return true;
        for (TfrxBand *detail : aBlock.Details) {
            TClientDataSet *data = DataSetOf(*detail);
            if (!data)
                return true;
            const auto link = MasterLink(*detail);
            for (data->First(); !data->Eof(); data->Next())
                if (LinkedRow(*data, aBlock.Master, link) && PassesFilter(*detail))
                    return true;
        }
        return false;
    }

    void PrintDetail(TfrxBand &aBand, const TfrxBand *aMaster)
    {
        TClientDataSet *data = DataSetOf(aBand);
        if (!data)
            return;
        const auto link = MasterLink(aBand);
        const int masterLine = FContext.Line;
        int line = 0;
        for (data->First(); !data->Eof(); data->Next()) {
            if (!LinkedRow(*data, aMaster, link) || !PassesFilter(aBand))
                continue;
            FContext.Line = ++line;
            Accumulate(aBand);
            PrintBand(aBand, true);
        }
        FContext.Line = masterLine;
    }

    // A master row kept with its details: when it does not fit below but would on a fresh page, the
    // page ends here.
    void KeepTogether(const TDataBlock &aBlock)
    {
        double needed = Layout(*aBlock.Master).Height;
        for (TfrxBand *detail : aBlock.Details) {
            TClientDataSet *data = DataSetOf(*detail);
            if (!data)
                continue;
            const auto link = MasterLink(*detail);
            for (data->First(); !data->Eof(); data->Next())
                if (LinkedRow(*data, aBlock.Master, link) && PassesFilter(*detail))
                    needed += Layout(*detail).Height;
        }
        // The title counts as what the page holds: a row kept together may leave it alone.
        const bool printedSomething = FY > FColumnTop + 0.01 || FTitleHeight > 0.01;
        if (FNoBreak == 0 && FY + needed > Limit() + 0.01 && printedSomething &&
            needed <= Limit() - (FFreshTop - FTitleHeight))
            NewPage();
    }

    // Page flow.
    void StartPage(bool aFirst)
    {
        if (FPageNumber >= FPageLimit)
            throw EReportError(PreparedFailure(QStringLiteral("wydruk przekracza %1 stron").arg(FPageLimit)));
        FPageElement = FPrepared->AddPage(FPageIndex);
        FContext.Page = ++FPageNumber;
        FY = 0;
        FColumn = 0;
        EmitPageObjects();
        // What opens a page never breaks it (a subreport in a page header would open pages without end).
        // The title's child bands are the report's first content, though (a resident's tables of
        // cards and reductions): they flow onto further pages like any other band.
        FTitleHeight = 0;
        if (aFirst && FTitle) {
            ++FNoBreak;
            PrintBand(*FTitle, false, false);
            --FNoBreak;
            if (TfrxBand *child = ChildOf(*FTitle)) {
                const int page = FPageNumber;
                FFreshTop = FY;
                FColumnTop = FY;
                FChildChain.insert(FTitle);
                PrintBand(*child, false);
                FChildChain.remove(FTitle);
                if (FPageNumber != page)
                    return; // the pages that followed opened with their own headers
            }
            FTitleHeight = FY;
        }
        ++FNoBreak;
        if (FPageHeader && (!aFirst || FPageHeader->BoolProp(u"PrintOnFirstPage", true)))
            PrintBand(*FPageHeader, false);
        if (FColumnHeader)
            PrintBand(*FColumnHeader, false);
        --FNoBreak;
        FFreshTop = FY;
        if (!aFirst && !FReprinting) {
            // Headers marked to repeat open the new page; a page break inside them is not followed.
            FReprinting = true;
            ++FNoBreak;
            const std::vector<TfrxBand *> reprint = FReprint;
            for (TfrxBand *band : reprint)
                PrintBand(*band, true);
            --FNoBreak;
            FReprinting = false;
        }
        FColumnTop = FY;
    }

    // Objects placed on the page outside any band print on every page, under the bands.
    void EmitPageObjects()
    {
        for (const auto &child : FPage->Children()) {
            auto *view = dynamic_cast<TfrxView *>(child.get());
            if (!view || !view->Visible() || dynamic_cast<TfrxSubreport *>(view))
                continue;
            TLayout layout;
            PlaceView(*view, layout);
            for (const TPlaced &placed : layout.Objects)
                EmitPlaced(*FPageElement, placed, 0);
        }
    }

    void FinishPage(bool aLast)
    {
        const bool firstPage = FPageNumber == FFirstPageOfDesign;
        if (FPageFooter && (!firstPage || FPageFooter->BoolProp(u"PrintOnFirstPage", true)) &&
            (!aLast || FPageFooter->BoolProp(u"PrintOnLastPage", true))) {
            const TLayout layout = Layout(*FPageFooter);
            FY = std::max(FY, FPrintableHeight - layout.Height);
            FColumn = 0;
            const double offset = FOffsetX;
            FOffsetX = 0;
            Emit(*FPageFooter, layout);
            FOffsetX = offset;
        }
        if (FOverlay) {
            // The overlay prints over everything else, where it stands on the page.
            FY = FOverlay->Top();
            FColumn = 0;
            const double offset = FOffsetX;
            FOffsetX = 0;
            Emit(*FOverlay, Layout(*FOverlay));
            FOffsetX = offset;
        }
        if (FSink) {
            // Streaming: the page goes to the sink and is dropped, so that memory stays flat.
            FSink(*FPrepared, *FPageElement);
            FPageElement->Parent()->TakeChild(FPageElement);
            FPageElement = nullptr;
        }
    }

    void NewPage()
    {
        FinishPage(false);
        StartPage(false);
    }

    double Limit() const { return FPrintableHeight - (FPageFooter ? FPageFooter->Height() : 0); }

    // The band printed after aBand ("Child"), when it names one that exists.
    TfrxBand *ChildOf(TfrxBand &aBand) const
    {
        if (aBand.ChildName().isEmpty() || !aBand.Parent())
            return nullptr;
        return dynamic_cast<TfrxBand *>(aBand.Parent()->FindObject(aBand.ChildName()));
    }

    void PrintBand(TfrxBand &aBand, bool aInColumns, bool aWithChild = true)
    {
        if (++FEmittedBands > FBandLimit)
            throw EReportError(PreparedFailure(QStringLiteral("zbyt wiele pasm (ponad %1)").arg(FBandLimit)));
        if (FChildChain.contains(&aBand)) {
            Warn(QStringLiteral("Pasmo %1 jest własnym pasmem podrzędnym; pominięto.").arg(aBand.Name()));
            return;
        }
        FChildChain.insert(&aBand);
        TLayout layout = Layout(aBand);
        // A band that may split, or that no page could hold whole, starts where the flow is.
        const bool splits = aBand.BoolProp(u"AllowSplit", false) || layout.Height > Limit() - FFreshTop + 0.01;
        if (FNoBreak == 0 && FY + layout.Height > Limit() + 0.01 && FY > FColumnTop + 0.01 &&
            !(splits && Limit() - FY > 20)) {
            if (aInColumns && FColumn + 1 < FColumns) {
                ++FColumn;
                FY = FColumnTop;
            } else {
                NewPage();
            }
            // Texts such as "[Page#]" read the new page.
            layout = Layout(aBand);
        }
        if (!aInColumns)
            FColumn = 0;
        // A band taller than what is left of a fresh page is split, its memos line by line.
        bool done = false;
        while (FNoBreak == 0 && splits && FY + layout.Height > Limit() + 0.01 && Limit() - FY > 1) {
            TLayout rest = SplitLayout(layout, Limit() - FY);
            Emit(aBand, layout);
            NewPage();
            if (rest.Objects.empty() && rest.Subreports.empty()) {
                done = true;
                break;
            }
            layout = std::move(rest);
        }
        if (!done) {
            const double bandTop = FY;
            Emit(aBand, layout);
            PrintSubreports(layout, bandTop);
        }
        ResetAggregates(aBand);
        if (aWithChild)
            if (TfrxBand *child = ChildOf(aBand))
                PrintBand(*child, aInColumns);
        FChildChain.remove(&aBand);
    }

    // The part of a band that fits into aHeight stays in aLayout; what is below goes to the result,
    // memos cut between lines.
    TLayout SplitLayout(TLayout &aLayout, double aHeight)
    {
        TLayout rest;
        std::vector<TPlaced> kept;
        for (TPlaced &placed : aLayout.Objects) {
            if (placed.Top + placed.Height <= aHeight + 0.01) {
                kept.push_back(placed);
                continue;
            }
            if (placed.Top >= aHeight - 0.01) {
                placed.Top -= aHeight;
                placed.Positioned = true;
                rest.Objects.push_back(placed);
                continue;
            }
            auto *memo = dynamic_cast<TfrxMemoView *>(placed.View);
            if (!memo || !placed.HasText) {
                kept.push_back(placed);
                continue;
            }
            const TfrxMemoStyle style = MemoStyle(*memo);
            QString text = placed.Text;
            text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            const qsizetype cut =
                SplitPoint(text, style, placed.Width - 2 * style.GapX, aHeight - placed.Top - 2 * style.GapY);
            TPlaced head = placed;
            head.Text = text.left(cut);
            head.Height = aHeight - placed.Top;
            head.Positioned = true;
            kept.push_back(head);
            if (cut < text.size()) {
                TPlaced tail = placed;
                tail.Text = text.mid(cut);
                if (tail.Text.startsWith(QLatin1Char('\n')))
                    tail.Text.remove(0, 1);
                tail.Top = 0;
                tail.Height = MemoHeight(*memo, tail.Text);
                tail.Positioned = true;
                rest.Objects.push_back(tail);
            }
        }
        aLayout.Objects = std::move(kept);
        aLayout.Height = aHeight;
        for (const TPlaced &placed : rest.Objects)
            rest.Height = std::max(rest.Height, placed.Top + placed.Height);
        rest.Subreports = std::move(aLayout.Subreports);
        aLayout.Subreports.clear();
        return rest;
    }

    // Subreports print their page's bands where they stand: one alone flows on across pages; side by
    // side, each is laid from the band's top in its own column and the flow goes on below the
    // longest.
    void PrintSubreports(const TLayout &aLayout, double aBandTop)
    {
        if (aLayout.Subreports.empty())
            return;
        const double after = FY;
        const double offset = FOffsetX;
        const bool sideBySide = aLayout.Subreports.size() > 1;
        double bottom = after;
        if (sideBySide)
            ++FNoBreak;
        for (TfrxSubreport *subreport : aLayout.Subreports) {
            auto *page = dynamic_cast<TfrxReportPage *>(FReport.FindPage(subreport->PageName()));
            if (!page) {
                Warn(QStringLiteral("Podraport %1: nie ma strony %2.").arg(subreport->Name(), subreport->PageName()));
                continue;
            }
            if (FSubreportChain.contains(page) || FSubreportChain.size() >= MaxSubreportDepth) {
                Warn(QStringLiteral("Podraport %1 zawiera sam siebie; pominięto.").arg(subreport->Name()));
                continue;
            }
            FSubreportChain.append(page);
            FY = aBandTop + subreport->Top();
            FOffsetX = offset + subreport->Left();
            RegisterAggregates(*page, false);
            for (const TDataBlock &block : Blocks(FlowBands(*page, false)))
                PrintBlock(block);
            bottom = std::max(bottom, FY);
            FSubreportChain.removeLast();
        }
        if (sideBySide)
            --FNoBreak;
        FOffsetX = offset;
        FY = bottom;
    }

    // The band as it will print: its objects' texts and heights, objects below a stretched memo
    // shifted down ("ShiftMode"), and the band's height.
    TLayout Layout(TfrxBand &aBand)
    {
        TLayout layout;
        for (const auto &child : aBand.Children()) {
            auto *view = dynamic_cast<TfrxView *>(child.get());
            if (!view || !view->Visible())
                continue;
            if (auto *subreport = dynamic_cast<TfrxSubreport *>(view)) {
                layout.Subreports.push_back(subreport);
                continue;
            }
            PlaceView(*view, layout);
        }
        // Shifting: an object moves down by the growth of the stretched memos that end above it
        // (with "smWhenOverlapped" only those over it).
        // Only the memos that grew can shift anything: found once, so that a band of thousands of
        // objects (tables built at run time) is not walked once per object.
        struct TGrown
        {
            const TPlaced *Memo;
            double Growth;
            double DesignedBottom;
        };
        std::vector<TGrown> grown;
        for (const TPlaced &memo : layout.Objects) {
            if (memo.Positioned)
                continue;
            const double designedHeight = memo.View->Height();
            const double growth = memo.Height - designedHeight;
            if (growth > 0.01)
                grown.push_back({&memo, growth, memo.View->Top() + designedHeight});
        }
        std::vector<double> shifts(layout.Objects.size(), 0);
        for (size_t i = 0; i < layout.Objects.size() && !grown.empty(); ++i) {
            const TPlaced &object = layout.Objects[i];
            const QString mode = object.View->Prop(u"ShiftMode", QStringLiteral("smAlways"));
            if (mode == u"smDontShift" || object.Positioned)
                continue;
            const double objectTop = object.View->Top();
            for (const TGrown &entry : grown) {
                const TPlaced &memo = *entry.Memo;
                const double growth = entry.Growth;
                if (&memo == &object)
                    continue;
                if (entry.DesignedBottom > objectTop + 0.01)
                    continue;
                if (mode == u"smWhenOverlapped" &&
                    (memo.Left >= object.Left + object.Width - 0.01 || object.Left >= memo.Left + memo.Width - 0.01))
                    continue;
                shifts[i] = std::max(shifts[i], growth);
            }
        }
        double bottom = 0;
        for (size_t i = 0; i < layout.Objects.size(); ++i) {
            layout.Objects[i].Top += shifts[i];
            bottom = std::max(bottom, layout.Objects[i].Top + layout.Objects[i].Height);
        }
        layout.Height = aBand.Stretched() ? std::max(aBand.Height(), bottom) : aBand.Height();
        if (!std::isfinite(layout.Height) || layout.Height < 0)
            layout.Height = 0;
        return layout;
    }

    void PlaceView(TfrxView &aView, TLayout &aLayout)
    {
        if (auto *table = dynamic_cast<TfrxTableObject *>(&aView)) {
            PlaceTable(*table, aLayout);
            return;
        }
        if (aView.ElementName() == u"TfrxDBCrossView") {
            PlaceCrossTab(aView, aLayout);
            return;
        }
        TPlaced placed;
        placed.View = &aView;
        placed.Left = aView.Left();
        placed.Top = aView.Top();
        placed.Width = aView.Width();
        placed.Height = aView.Height();
        if (auto *memo = dynamic_cast<TfrxMemoView *>(&aView)) {
            placed.Text = MemoText(*memo);
            placed.HasText = true;
            placed.Height = MemoHeight(*memo, placed.Text);
            ApplyHighlight(*memo, placed);
        } else if (dynamic_cast<TfrxRichView *>(&aView)) {
            placed.Text = ExpandMemoText(RichPlainText(aView), FContext, QString(), QString(), QLatin1Char(','));
            placed.HasText = true;
        }
        aLayout.Objects.push_back(std::move(placed));
    }

    // Table objects: each cell a memo at its column's and row's place, spans joined; rows shorter
    // than the columns leave their last cells empty, cells beyond the columns are not printed.
    void PlaceTable(TfrxTableObject &aTable, TLayout &aLayout)
    {
        std::vector<double> widths;
        std::vector<TfrxComponent *> rows;
        for (const auto &child : aTable.Children()) {
            if (child->ElementName() == u"TfrxTableColumn")
                widths.push_back(std::max(0.0, child->Width()));
            else if (child->ElementName() == u"TfrxTableRow")
                rows.push_back(child.get());
        }
        std::vector<double> lefts{aTable.Left()};
        for (double width : widths)
            lefts.push_back(lefts.back() + width);
        std::vector<double> tops{aTable.Top()};
        for (TfrxComponent *row : rows)
            tops.push_back(tops.back() + std::max(0.0, row->Height()));
        const size_t columns = widths.size();
        if (columns * rows.size() > 100000) {
            Warn(QStringLiteral("Tabela %1 ma zbyt wiele komórek; pominięto.").arg(aTable.Name()));
            return;
        }
        std::vector<std::vector<bool>> covered(rows.size(), std::vector<bool>(columns, false));
        for (size_t r = 0; r < rows.size(); ++r) {
            size_t c = 0;
            for (const auto &child : rows[r]->Children()) {
                auto *cell = dynamic_cast<TfrxMemoView *>(child.get());
                if (!cell)
                    continue;
                if (c >= columns)
                    break;
                const size_t column = c++;
                if (covered[r][column] || !cell->Visible())
                    continue;
                const size_t colSpan = std::clamp<size_t>(cell->IntProp(u"ColSpan", 1), 1, columns - column);
                const size_t rowSpan = std::clamp<size_t>(cell->IntProp(u"RowSpan", 1), 1, rows.size() - r);
                for (size_t rr = r; rr < r + rowSpan; ++rr)
                    for (size_t cc = column; cc < column + colSpan; ++cc)
                        covered[rr][cc] = true;
                TPlaced placed;
                placed.View = cell;
                placed.Positioned = true;
                placed.Left = lefts[column];
                placed.Top = tops[r];
                placed.Width = lefts[column + colSpan] - lefts[column];
                placed.Height = tops[r + rowSpan] - tops[r];
                placed.Text = MemoText(*cell);
                placed.HasText = true;
                ApplyHighlight(*cell, placed);
                aLayout.Objects.push_back(std::move(placed));
            }
        }
    }

    // A cross-tab as a plain table over its data set: the row fields' values down the left, the
    // column fields' values across the top, each cell the sum of the cell field (the count of rows
    // where it is no number).
    void PlaceCrossTab(TfrxView &aCross, TLayout &aLayout)
    {
        TClientDataSet *data = DataSetNamed(aCross.DataSetName());
        auto fields = [&aCross](QStringView aName) {
            QStringList names =
                aCross.Prop(aName).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
            for (QString &name : names)
                name = name.trimmed();
            return names;
        };
        const QStringList rowFields = fields(u"RowFields.Text");
        const QStringList columnFields = fields(u"ColumnFields.Text");
        const QStringList cellFields = fields(u"CellFields.Text");
        if (!data || rowFields.isEmpty() || cellFields.isEmpty())
            return;
        auto key = [data](const QStringList &aFields) {
            QStringList values;
            for (const QString &field : aFields)
                values << FieldValue(*data, field).ToString();
            return values.join(QLatin1Char('\x1f'));
        };
        QStringList rowKeys;
        QStringList columnKeys;
        QHash<QString, double> sums;
        QHash<QString, bool> numeric;
        for (data->First(); !data->Eof(); data->Next()) {
            const QString row = key(rowFields);
            const QString column = key(columnFields);
            if (!rowKeys.contains(row))
                rowKeys << row;
            if (!columnKeys.contains(column))
                columnKeys << column;
            if (rowKeys.size() * std::max<qsizetype>(1, columnKeys.size()) > 10000) {
                Warn(QStringLiteral("Tabela przestawna %1 ma zbyt wiele komórek; pominięto.").arg(aCross.Name()));
                return;
            }
            const TfrxValue value = FieldValue(*data, cellFields.first());
            const QString cell = row + QLatin1Char('\x1e') + column;
            const bool isNumber = value.Kind == TfrxValue::TKind::Number;
            numeric[cell] = numeric.value(cell, true) && isNumber;
            sums[cell] += isNumber ? value.Number : 1;
        }
        rowKeys.sort();
        columnKeys.sort();
        const qsizetype columnCount = rowFields.size() + columnKeys.size();
        const double width = std::max(40.0, aCross.Width() / std::max<qsizetype>(1, columnCount));
        const double height = 20;
        auto cell = [&](qsizetype aRow, qsizetype aColumn, const QString &aText) {
            TPlaced placed;
            placed.View = &aCross;
            placed.Positioned = true;
            placed.Left = aCross.Left() + aColumn * width;
            placed.Top = aCross.Top() + aRow * height;
            placed.Width = width;
            placed.Height = height;
            placed.Text = aText;
            placed.HasText = true;
            aLayout.Objects.push_back(std::move(placed));
        };
        for (qsizetype f = 0; f < rowFields.size(); ++f)
            cell(0, f, rowFields[f]);
        for (qsizetype c = 0; c < columnKeys.size(); ++c)
            cell(0, rowFields.size() + c, QString(columnKeys[c]).replace(QLatin1Char('\x1f'), QLatin1Char(' ')));
        for (qsizetype r = 0; r < rowKeys.size(); ++r) {
            const QStringList values = rowKeys[r].split(QLatin1Char('\x1f'));
            for (qsizetype f = 0; f < values.size(); ++f)
                cell(r + 1, f, values[f]);
            for (qsizetype c = 0; c < columnKeys.size(); ++c) {
                const QString at = rowKeys[r] + QLatin1Char('\x1e') + columnKeys[c];
                if (sums.contains(at))
                    cell(r + 1, rowFields.size() + c, TfrxValue::FromNumber(sums.value(at)).ToString());
            }
        }
    }

    // Rich text printed as its plain text: control words dropped, paragraphs as line breaks.
    QString RichPlainText(const TfrxView &aView)
    {
        const QByteArray *hex = aView.RawProp(u"RichEdit.Text");
        QByteArray rtf;
        if (hex)
            rtf = *hex;
        else if (const QByteArray *data = aView.RawProp(u"PropData"))
            rtf = QByteArray::fromHex(*data);
        return FrxRtfToPlainText(rtf);
    }

    // Highlights: the first condition that holds gives the memo its font, fill and frame (a
    // "Visible" of False hides it).
    void ApplyHighlight(const TfrxMemoView &aMemo, TPlaced &aPlaced)
    {
        std::vector<const TfrxComponent *> sources;
        if (aMemo.HasProp(u"Highlight.Condition"))
            sources.push_back(&aMemo);
        if (const TfrxComponent *list = aMemo.ChildElement(u"Highlights"))
            for (const auto &item : list->Children())
                if (item->Kind() == TfrxComponent::TNodeKind::Element)
                    sources.push_back(item.get());
        if (sources.empty())
            return;
        QString valueText = aPlaced.Text.trimmed();
        bool isNumber = false;
        const double number =
            QString(valueText).remove(QChar(0xA0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
        FContext.Value = isNumber ? TfrxValue::FromNumber(number) : TfrxValue::FromText(aPlaced.Text);
        for (const TfrxComponent *source : sources) {
            const QString prefix = source == &aMemo ? QStringLiteral("Highlight.") : QString();
            const QString condition = source->Prop(prefix + QStringLiteral("Condition"));
            if (condition.trimmed().isEmpty())
                continue;
            const TfrxValue value = EvaluateExpression(condition, FContext);
            if (!(value.Kind == TfrxValue::TKind::Boolean && value.Boolean))
                continue;
            for (const TfrxAttribute &attribute : source->Attributes()) {
                if (!attribute.Name.startsWith(prefix))
                    continue;
                QString name = attribute.Name.mid(prefix.size());
                // Only names of the memo's own properties: the page keeps what an XML name can hold.
                if (name.isEmpty() || !name.front().isLetter() || name == u"Condition" || name.startsWith(u"Apply") ||
                    name == u"Name")
                    continue;
                if (name == u"Color")
                    name = QStringLiteral("Fill.BackColor");
                else if (name == u"FontStyle")
                    name = QStringLiteral("Font.Style");
                aPlaced.Overrides.emplace_back(name, QString::fromUtf8(attribute.Value));
            }
            break;
        }
        FContext.Value = {};
    }

    double MemoHeight(const TfrxMemoView &aMemo, const QString &aText) const
    {
        const QString mode = aMemo.Prop(u"StretchMode", QStringLiteral("smDontStretch"));
        if (mode == u"smDontStretch")
            return aMemo.Height();
        const TfrxMemoStyle style = MemoStyle(aMemo);
        const QFontMetricsF metrics(style.Font);
        const double width = std::max(1.0, aMemo.Width() - 2 * style.GapX);
        const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), style.Flags, aText);
        double needed = bounds.height() + 2 * style.GapY;
        if (const double spacing = aMemo.FloatProp(u"LineSpacing", 0); spacing > 0 && spacing < 1000)
            needed += spacing * std::max<qsizetype>(0, aText.count(QLatin1Char('\n')));
        return mode == u"smActualHeight" ? needed : std::max(aMemo.Height(), needed);
    }

    QString MemoText(const TfrxMemoView &aMemo)
    {
        FCurrentMemo = &aMemo;
        const QString separatorText = aMemo.Prop(u"DisplayFormat.DecimalSeparator", QStringLiteral(","));
        const QChar separator = separatorText.isEmpty() ? QLatin1Char(',') : separatorText[0];
        QString text;
        if (!aMemo.DataField().isEmpty() && !aMemo.DataSetName().isEmpty())
            text = ExpandMemoText(QStringLiteral("[%1.\"%2\"]").arg(aMemo.DataSetName(), aMemo.DataField()), FContext,
                                  aMemo.DisplayFormatKind(), aMemo.DisplayFormat(), separator);
        else if (aMemo.BoolProp(u"AllowExpressions", true))
            text = ExpandMemoText(aMemo.Text(), FContext, aMemo.DisplayFormatKind(), aMemo.DisplayFormat(), separator);
        else
            text = aMemo.Text();
        FCurrentMemo = nullptr;
        if (aMemo.BoolProp(u"HideZeros", false) && text.trimmed() == u"0")
            text.clear();
        return text;
    }

    QString ViewText(const TfrxView &aView, const QString &aExpression, const QString &aText)
    {
        if (!aExpression.isEmpty())
            return EvaluateExpression(aExpression, FContext).ToString();
        if (!aView.DataField().isEmpty() && !aView.DataSetName().isEmpty())
            return EvaluateExpression(QStringLiteral("%1.\"%2\"").arg(aView.DataSetName(), aView.DataField()), FContext)
                .ToString();
        return ExpandMemoText(aText, FContext, QString(), QString(), QLatin1Char(','));
    }

    void Emit(TfrxBand &aBand, const TLayout &aLayout)
    {
        const QString bandReference =
            FPrepared->Reference(PageNameOf(aBand) + QLatin1Char('.') + aBand.Name(), QLatin1Char('b'));
        TfrxComponent *band = FPageElement->AddChild(std::make_unique<TfrxComponent>(bandReference));
        band->SetFloatProp(QStringLiteral("t"), FY);
        const double left = FColumn * FColumnWidth + FOffsetX;
        if (left != 0)
            band->SetFloatProp(QStringLiteral("l"), left);
        if (aLayout.Height != aBand.Height())
            band->SetFloatProp(QStringLiteral("h"), aLayout.Height);
        for (const TPlaced &placed : aLayout.Objects)
            EmitPlaced(*band, placed, aLayout.Height);
        FY += aLayout.Height;
    }

    void EmitPlaced(TfrxComponent &aBand, const TPlaced &aPlaced, double aBandHeight)
    {
        TfrxView &view = *aPlaced.View;
        QChar kind = QLatin1Char('v');
        if (dynamic_cast<TfrxMemoView *>(&view))
            kind = QLatin1Char('m');
        else if (dynamic_cast<TfrxPictureView *>(&view))
            kind = QLatin1Char('p');
        const QString reference = FPrepared->Reference(PageNameOf(view) + QLatin1Char('.') + view.Name(), kind);
        TfrxComponent *object = aBand.AddChild(std::make_unique<TfrxComponent>(reference));
        if (aPlaced.Positioned || aPlaced.Left != view.Left())
            object->SetFloatProp(QStringLiteral("l"), aPlaced.Left);
        if (aPlaced.Positioned || aPlaced.Top != view.Top())
            object->SetFloatProp(QStringLiteral("t"), aPlaced.Top);
        if (aPlaced.Positioned && aPlaced.Width != view.Width())
            object->SetFloatProp(QStringLiteral("w"), aPlaced.Width);
        double height = aPlaced.Height;
        if (auto *memo = dynamic_cast<TfrxMemoView *>(&view);
            memo && !aPlaced.Positioned && memo->Prop(u"StretchMode") == u"smMaxHeight")
            height = std::max(height, aBandHeight - aPlaced.Top);
        if (height != view.Height())
            object->SetFloatProp(QStringLiteral("h"), height);
        for (const auto &[name, value] : aPlaced.Overrides)
            object->SetProp(name, value);
        if (auto *memo = dynamic_cast<TfrxMemoView *>(&view)) {
            if (aPlaced.Text != memo->Text())
                object->SetProp(QStringLiteral("u"), aPlaced.Text);
        } else if (aPlaced.HasText) {
            object->SetProp(QStringLiteral("u"), aPlaced.Text);
        } else if (auto *barcode = dynamic_cast<TfrxBarCodeView *>(&view)) {
            object->SetProp(QStringLiteral("u"), ViewText(view, barcode->Expression(), barcode->Text()));
        } else if (auto *qr = dynamic_cast<TfrxBarcode2DView *>(&view)) {
            object->SetProp(QStringLiteral("u"), ViewText(view, qr->Expression(), qr->Text()));
        } else if (auto *check = dynamic_cast<TfrxCheckBoxView *>(&view)) {
            if (!check->DataField().isEmpty() || check->HasProp(u"Expression")) {
                const TfrxValue value =
                    EvaluateExpression(check->HasProp(u"Expression")
                                           ? check->Prop(u"Expression")
                                           : QStringLiteral("%1.\"%2\"").arg(check->DataSetName(), check->DataField()),
                                       FContext);
                const bool checked = value.Kind == TfrxValue::TKind::Boolean ? value.Boolean
                                     : value.Kind == TfrxValue::TKind::Number
                                         ? value.Number != 0
                                         : QStringList{QStringLiteral("true"), QStringLiteral("t"), QStringLiteral("1"),
                                                       QStringLiteral("tak")}
                                               .contains(value.ToString().trimmed().toLower());
                object->SetBoolProp(QStringLiteral("Checked"), checked);
            }
        } else if (auto *picture = dynamic_cast<TfrxPictureView *>(&view)) {
            if (!picture->DataField().isEmpty()) {
                TClientDataSet *data = DataSetNamed(picture->DataSetName());
                const TField *field = data && !data->Eof() ? data->FindField(picture->DataField()) : nullptr;
                if (field && !field->IsNull())
                    object->SetIntProp(QStringLiteral("ImageIndex"), FPrepared->AddCachedPicture(field->AsBytes()));
            }
        }
    }

    // Aggregates: every SUM/COUNT/... of a memo collects the rows of its band (any data band when
    // none is named) until the memo's band prints.
    void RegisterAggregates(TfrxReportPage &aPage, bool aClear)
    {
        if (aClear)
            FAccumulators.clear();
        aPage.ForEach([this](TfrxComponent &c) {
            if (auto *memo = dynamic_cast<TfrxMemoView *>(&c); memo && !FAccumulators.contains(memo))
                for (const TfrxAggregateCall &call : FindAggregateCalls(memo->Text()))
                    FAccumulators[memo].push_back({call.Function, call.Argument, call.BandName});
            return true;
        });
    }

    void Accumulate(const TfrxBand &aBand)
    {
        for (auto it = FAccumulators.begin(); it != FAccumulators.end(); ++it)
            for (TAccumulator &a : it.value()) {
                if (!a.BandName.isEmpty() && a.BandName.compare(aBand.Name(), Qt::CaseInsensitive) != 0)
                    continue;
                double value = 0;
                if (!a.Argument.isEmpty()) {
                    const TfrxValue v = EvaluateExpression(a.Argument, FContext);
                    if (v.Kind == TfrxValue::TKind::Null)
                        continue;
                    value = v.Kind == TfrxValue::TKind::Number
                                ? v.Number
                                : QString(v.ToString()).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
                }
                a.Sum += value;
                a.Min = a.Count == 0 ? value : std::min(a.Min, value);
                a.Max = a.Count == 0 ? value : std::max(a.Max, value);
                ++a.Count;
            }
    }

    void ResetAggregates(const TfrxBand &aBand)
    {
        for (auto it = FAccumulators.begin(); it != FAccumulators.end(); ++it)
            if (it.key()->Band() == &aBand && aBand.BandType() != TfrxBandType::PageFooter)
                for (TAccumulator &a : it.value())
                    a = TAccumulator{a.Function, a.Argument, a.BandName};
    }

    TfrxValue AggregateValue(const QString &aCall) const
    {
        const auto it = FAccumulators.constFind(FCurrentMemo);
        if (it == FAccumulators.constEnd())
            return {};
        const QList<TfrxAggregateCall> calls = FindAggregateCalls(aCall);
        if (calls.isEmpty())
            return {};
        for (const TAccumulator &a : *it) {
            if (a.Function != calls[0].Function || a.Argument != calls[0].Argument)
                continue;
            if (a.Function == u"COUNT")
                return TfrxValue::FromNumber(a.Count);
            if (a.Function == u"AVG")
                return a.Count ? TfrxValue::FromNumber(a.Sum / a.Count) : TfrxValue::FromNumber(0);
            if (a.Function == u"MIN")
                return TfrxValue::FromNumber(a.Min);
            if (a.Function == u"MAX")
                return TfrxValue::FromNumber(a.Max);
            return TfrxValue::FromNumber(a.Sum);
        }
        return {};
    }

    const TfrxReport &FReport;
    std::unique_ptr<TfrxPreparedReport> FPrepared;
    TfrxEvalContext FContext;
    TfrxReportPage *FPage = nullptr;
    int FPageIndex = 0;
    QString FPageName;
    QHash<const TfrxReportPage *, QString> FPageNames;
    TfrxComponent *FPageElement = nullptr;
    TPageSink FSink;
    int FPageLimit;
    // Bands of no height never fill a page: their number is bounded as well.
    int FBandLimit = 10000000;
    int FEmittedBands = 0;
    int FPageNumber = 0;
    int FFirstPageOfDesign = 1;
    double FPrintableHeight = 0;
    double FY = 0;
    double FColumnTop = 0;
    double FFreshTop = 0;
    double FTitleHeight = 0;
    double FOffsetX = 0;
    int FColumns = 1;
    int FColumn = 0;
    double FColumnWidth = 0;
    int FNoBreak = 0;
    bool FReprinting = false;
    TfrxBand *FTitle = nullptr;
    TfrxBand *FPageHeader = nullptr;
    TfrxBand *FPageFooter = nullptr;
    TfrxBand *FColumnHeader = nullptr;
    TfrxBand *FSummary = nullptr;
    TfrxBand *FOverlay = nullptr;
    std::vector<TfrxBand *> FReprint;
    QSet<const TfrxBand *> FChildChain;
    QList<const TfrxReportPage *> FSubreportChain;
    QSet<QString> FWarned;
    QHash<const TfrxMemoView *, QList<TAccumulator>> FAccumulators;
    const TfrxMemoView *FCurrentMemo = nullptr;
};

TfrxPreparer::TfrxPreparer(const TfrxReport &aReport) : FReport(aReport) {}

TfrxPreparer::~TfrxPreparer() = default;

void TfrxPreparer::SetDataSet(const QString &aAlias, TClientDataSet *aDataSet)
{
    FDataSets.insert(aAlias, aDataSet);
}

namespace {

// Whatever stops a preparation reaches the caller as the report's error, with its reason.
template <typename TCall> auto Guarded(TCall aCall)
{
    try {
        return aCall();
    } catch (const EReportError &) {
        throw;
    } catch (const Exception &e) {
        throw EReportError(PreparedFailure(e.Message()));
    } catch (const std::bad_alloc &) {
        throw EReportError(PreparedFailure(QStringLiteral("brak pamięci")));
    }
}

} // namespace

std::unique_ptr<TfrxPreparedReport> TfrxPreparer::Prepare()
{
    return Guarded([this] { return TRun(FReport, FDataSets, FNow, FPageLimit).Run(); });
}

int TfrxPreparer::PrepareStreaming(const TPageSink &aSink)
{
    int total = 0;
    bool usesTotal = false;
    const_cast<TfrxReport &>(FReport).ForEach([&usesTotal](TfrxComponent &c) {
        if (const QByteArray *text = c.RawProp(u"Text"); text && text->contains("TotalPages"))
            usesTotal = true;
        return !usesTotal;
    });
    // "[TotalPages#]" needs the number of pages before the first is drawn: one pass counts them.
    if (usesTotal) {
        total = Guarded([this] {
            TRun counting(FReport, FDataSets, FNow, FPageLimit,
                          [](const TfrxPreparedReport &, const TfrxComponent &) {});
            counting.Run();
            return counting.PageNumber();
        });
    }
    return Guarded([&] {
        TRun run(FReport, FDataSets, FNow, FPageLimit, aSink, total);
        run.Run();
        return run.PageNumber();
    });
}

QString FrxRtfToPlainText(const QByteArray &aRtf)
{
    if (!aRtf.startsWith("{\\rtf"))
        return QString::fromUtf8(aRtf);
    QString out;
    QByteArray pendingBytes; // \'hh bytes in the document's code page (Central European here)
    auto flush = [&]() {
        if (!pendingBytes.isEmpty()) {
            for (char c : pendingBytes) {
                static const char16_t high[] = {
                    0x20AC, 0,      0x201A, 0,      0x201E, 0x2026, 0x2020, 0x2021, 0,      0x2030, 0x0160, 0x2039,
                    0x015A, 0x0164, 0x017D, 0x0179, 0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                    0,      0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, 0x00A0, 0x02C7, 0x02D8, 0x0141,
                    0x00A4, 0x0104, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x015E, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017B,
                    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x0105, 0x015F, 0x00BB,
                    0x013D, 0x02DD, 0x013E, 0x017C, 0x0154, 0x00C1, 0x00C2, 0x0102, 0x00C4, 0x0139, 0x0106, 0x00C7,
                    0x010C, 0x00C9, 0x0118, 0x00CB, 0x011A, 0x00CD, 0x00CE, 0x010E, 0x0110, 0x0143, 0x0147, 0x00D3,
                    0x00D4, 0x0150, 0x00D6, 0x00D7, 0x0158, 0x016E, 0x00DA, 0x0170, 0x00DC, 0x00DD, 0x0162, 0x00DF,
                    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, 0x010D, 0x00E9, 0x0119, 0x00EB,
                    0x011B, 0x00ED, 0x00EE, 0x010F, 0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7,
                    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9};
                const auto byte = static_cast<unsigned char>(c);
                out += byte < 0x80 ? QChar(byte) : QChar(high[byte - 0x80] ? high[byte - 0x80] : u'?');
            }
            pendingBytes.clear();
        }
    };
    // Groups whose text is no content (font and colour tables, pictures, "\*" destinations).
    std::vector<bool> skipped{false};
    int skipChars = 0;
    for (qsizetype i = 0; i < aRtf.size(); ++i) {
        const char c = aRtf[i];
        if (c == '{') {
            if (skipped.size() > 256)
                break;
            skipped.push_back(skipped.back());
            continue;
        }
        if (c == '}') {
            if (skipped.size() > 1)
                skipped.pop_back();
            continue;
        }
        if (c == '\\') {
            if (i + 1 >= aRtf.size())
                break;
            const char next = aRtf[i + 1];
            if (next == '\'' && i + 3 < aRtf.size()) {
                bool ok = false;
                const int byte = aRtf.mid(i + 2, 2).toInt(&ok, 16);
                i += 3;
                if (skipChars > 0) {
                    --skipChars;
                    continue;
                }
                if (ok && !skipped.back())
                    pendingBytes.append(static_cast<char>(byte));
                continue;
            }
            if (next == '\\' || next == '{' || next == '}') {
                ++i;
                if (!skipped.back()) {
                    flush();
                    out += QLatin1Char(next);
                }
                continue;
            }
            if (next == '*') {
                skipped.back() = true;
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < aRtf.size() && std::isalpha(static_cast<unsigned char>(aRtf[j])))
                ++j;
            const QByteArray word = aRtf.mid(i + 1, j - i - 1);
            qsizetype k = j;
            if (k < aRtf.size() && (aRtf[k] == '-' || std::isdigit(static_cast<unsigned char>(aRtf[k]))))
                ++k;
            while (k < aRtf.size() && k - j < 10 && std::isdigit(static_cast<unsigned char>(aRtf[k])))
                ++k;
            const int parameter = aRtf.mid(j, k - j).toInt();
            if (k < aRtf.size() && aRtf[k] == ' ')
                ++k;
            i = k - 1;
            if (word == "fonttbl" || word == "colortbl" || word == "stylesheet" || word == "pict" || word == "info")
                skipped.back() = true;
            if (skipped.back())
                continue;
            flush();
            if (word == "par" || word == "line")
                out += QLatin1Char('\n');
            else if (word == "tab")
                out += QLatin1Char('\t');
            else if (word == "u") {
                out += QChar(static_cast<char16_t>(parameter < 0 ? parameter + 65536 : parameter));
                skipChars = 1;
            }
            continue;
        }
        if (skipped.back() || c == '\r' || c == '\n')
            continue;
        if (skipChars > 0) {
            --skipChars;
            continue;
        }
        pendingBytes.append(c);
    }
    flush();
    while (out.endsWith(QLatin1Char('\n')))
        out.chop(1);
    return out;
}
