#include "platform/report/FrxPreparerRun.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/ReportErrors.h"

#include <QLoggingCategory>
#include <QSet>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReport, "tessaria.platform.report")

namespace {

// The prepared pages keep their strings in UTF-8 whatever the layout's code page: the layout's
// strings, read as the layout was written, go into them as UTF-8. Read text by text, a code-page
// string that happens to be valid UTF-8 would come out garbled ("MĘŻCZYZNA" as "MʯCZYZNA").
void StringsToUtf8(TfrxComponent &aCopy, const TfrxFileInfo *aInfo)
{
    if (!aInfo || aInfo->Strings == TfrxStringEncoding::Utf8)
        return;
    for (const TfrxAttribute &attribute : aCopy.Attributes())
        if (!FrxIsAscii(attribute.Value))
            aCopy.SetRawProp(attribute.Name, aInfo->Decode(attribute.Name, attribute.Value).toUtf8());
}

const QString TotalPagesMarker = QStringLiteral("\u0001TotalPages\u0001");

bool ByTop(const TfrxBand *a, const TfrxBand *b)
{
    return a->Top() < b->Top();
}

bool IsScriptEmpty(const QString &aScript)
{
    QString text = aScript.simplified().toLower();
    text.remove(QLatin1Char(' '));
    return text.isEmpty() || text == u"beginend.";
}

// The band aBand names to print after it ("Child"), when one of that name exists beside it.
TfrxBand *NamedChild(const TfrxBand &aBand)
{
    if (aBand.ChildName().isEmpty() || !aBand.Parent())
        return nullptr;
    return dynamic_cast<TfrxBand *>(const_cast<TfrxComponent *>(aBand.Parent())->FindObject(aBand.ChildName()));
}

// Bands that name one another as the band to print after them would each wait for the other: none
// of them could print. Such a layout is refused with the bands of the first circle found.
void RefuseBandCycles(const std::vector<TfrxReportPage *> &aPages)
{
    for (const TfrxReportPage *page : aPages) {
        QSet<const TfrxBand *> cleared;
        for (const TfrxBand *start : page->Bands()) {
            std::vector<const TfrxBand *> chain;
            QSet<const TfrxBand *> onChain;
            for (const TfrxBand *band = start; band && !cleared.contains(band); band = NamedChild(*band)) {
                if (onChain.contains(band)) {
                    QStringList names;
                    const auto first = std::find(chain.begin(), chain.end(), band);
                    for (auto it = first; it != chain.end(); ++it)
                        names << (*it)->Name();
                    names << band->Name();
                    throw EReportError(PreparedFailure(
                        QStringLiteral("pasma podrzędne wskazują się nawzajem w koło (%1) na stronie %2.")
                            .arg(names.join(QString::fromUtf8(" → ")), page->Name())));
                }
                onChain.insert(band);
                chain.push_back(band);
            }
            for (const TfrxBand *band : chain)
                cleared.insert(band);
        }
    }
}

} // namespace

QString PreparedFailure(const QString &aReason)
{
    return QStringLiteral("Nie można przygotować wydruku: %1").arg(aReason);
}

TfrxPreparer::TRun::TRun(const TfrxReport &aReport, const QHash<QString, TClientDataSet *> &aDataSets,
                         const QDateTime &aNow, int aPageLimit, const TPageSink &aSink, int aKnownTotal)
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

std::unique_ptr<TfrxPreparedReport> TfrxPreparer::TRun::Run()
{
    // The report's own attributes and the source pages go with the prepared pages.
    TfrxComponent *reportSection = FPrepared->Root().ChildElement(u"report");
    auto reportCopy = std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"));
    for (const TfrxAttribute &attribute : FReport.Attributes())
        reportCopy->SetRawProp(attribute.Name, attribute.Value);
    StringsToUtf8(*reportCopy, FReport.FileInfo());
    reportSection->AddChild(std::move(reportCopy));
    if (const TfrxFileInfo *info = FReport.FileInfo()) {
        FPrepared->Root().FileInfo()->DecimalSeparator = info->DecimalSeparator;
        FPrepared->Root().FileInfo()->CodePage = info->CodePage;
    }

    const std::vector<TfrxReportPage *> pages = FReport.DesignPages();
    RefuseBandCycles(pages);
    QStringList subreportPages;
    const_cast<TfrxReport &>(FReport).ForEach([&subreportPages](TfrxComponent &c) {
        if (auto *subreport = dynamic_cast<TfrxSubreport *>(&c))
            subreportPages << subreport->PageName().toLower();
        return true;
    });
    TfrxComponent *sourceSection = FPrepared->Root().ChildElement(u"sourcepages");
    for (size_t i = 0; i < pages.size(); ++i) {
        std::unique_ptr<TfrxComponent> copy = pages[i]->Clone();
        StringsToUtf8(*copy, FReport.FileInfo());
        copy->ForEach([info = FReport.FileInfo()](TfrxComponent &c) {
            StringsToUtf8(c, info);
            return true;
        });
        sourceSection->AddChild(std::move(copy));
        FPageNames.insert(pages[i],
                          pages[i]->Name().isEmpty() ? QStringLiteral("Page%1").arg(i + 1) : pages[i]->Name());
    }
    for (size_t i = 0; i < pages.size(); ++i)
        if (!subreportPages.contains(pages[i]->Name().toLower()) && pages[i]->Visible())
            PreparePage(*pages[i], static_cast<int>(i));

    const int total = FSink ? FPageNumber : FPrepared->PageCount();
    std::vector<std::pair<int, int>> numbers;
    const QString totalText = QString::number(total);
    for (int i = 0; i < total; ++i)
        numbers.emplace_back(i + 1, total);
    if (!FSink)
        FPrepared->ChangePages([](QByteArrayView aBytes) { return aBytes.contains("TotalPages"); },
                               [&totalText](TfrxComponent &aPage) {
                                   bool changed = false;
                                   aPage.ForEach([&](TfrxComponent &object) {
                                       if (const std::optional<QByteArrayView> text = object.RawView(u"u");
                                           text && text->contains('\x01')) {
                                           object.SetProp(QStringLiteral("u"),
                                                          object.Prop(u"u").replace(TotalPagesMarker, totalText));
                                           changed = true;
                                       }
                                       return true;
                                   });
                                   return changed;
                               });
    FPrepared->SetLogicalPageNumbers(numbers);
    if (!FSink)
        FPrepared->FinishBuilding();
    return std::move(FPrepared);
}

void TfrxPreparer::TRun::Warn(const QString &aMessage)
{
    if (FWarned.contains(aMessage))
        return;
    FWarned.insert(aMessage);
    qCWarning(lcReport) << aMessage;
}

QString TfrxPreparer::TRun::PageNameOf(const TfrxComponent &aObject) const
{
    for (const TfrxComponent *node = &aObject; node; node = node->Parent())
        if (auto *page = dynamic_cast<const TfrxReportPage *>(node))
            return FPageNames.value(page, page->Name());
    return FPageName;
}

void TfrxPreparer::TRun::PreparePage(TfrxReportPage &aPage, int aIndex)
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
    FFooterHeight = 0;
}

// The bands of a page in print order; with aOwnPage the page's title, headers, footers, overlay
// and summary are taken aside (a subreport's page prints its title and summary in its flow).
std::vector<TfrxBand *> TfrxPreparer::TRun::FlowBands(TfrxReportPage &aPage, bool aOwnPage)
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
            if (aOwnPage) {
                FPageFooter = band;
                FFooterHeight = band->Height();
            }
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

std::vector<TfrxPreparer::TRun::TDataBlock> TfrxPreparer::TRun::Blocks(const std::vector<TfrxBand *> &aFlow)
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

TClientDataSet *TfrxPreparer::TRun::DataSetNamed(const QString &aAlias) const
{
    for (auto it = FContext.DataSets.begin(); it != FContext.DataSets.end(); ++it)
        if (it.key().compare(aAlias, Qt::CaseInsensitive) == 0)
            return it.value();
    return nullptr;
}

bool TfrxPreparer::TRun::PassesFilter(const TfrxBand &aBand)
{
    const QString filter = aBand.Prop(u"Filter").trimmed();
    if (filter.isEmpty())
        return true;
    const TfrxValue value = EvaluateExpression(filter, FContext);
    return value.Kind == TfrxValue::TKind::Boolean ? value.Boolean : value.ToString() == u"True";
}

void TfrxPreparer::TRun::PrintBlock(const TDataBlock &aBlock)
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
QList<std::pair<QString, QString>> TfrxPreparer::TRun::MasterLink(const TfrxBand &aDetail) const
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
bool TfrxPreparer::TRun::LinkedRow(TClientDataSet &aDetail, const TfrxBand *aMaster,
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
bool TfrxPreparer::TRun::DetailsAllowRow(const TDataBlock &aBlock)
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

void TfrxPreparer::TRun::PrintDetail(TfrxBand &aBand, const TfrxBand *aMaster)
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
void TfrxPreparer::TRun::KeepTogether(const TDataBlock &aBlock)
{
    double needed = Layout(*aBlock.Master, false).Height;
    for (TfrxBand *detail : aBlock.Details) {
        TClientDataSet *data = DataSetOf(*detail);
        if (!data)
            continue;
        const auto link = MasterLink(*detail);
        for (data->First(); !data->Eof(); data->Next())
            if (LinkedRow(*data, aBlock.Master, link) && PassesFilter(*detail))
                needed += Layout(*detail, false).Height;
    }
    // The title counts as what the page holds: a row kept together may leave it alone.
    const bool printedSomething = FY > FColumnTop + 0.01 || FTitleHeight > 0.01;
    if (FNoBreak == 0 && FY + needed > Limit() + 0.01 && printedSomething &&
        needed <= Limit() - (FFreshTop - FTitleHeight))
        NewPage();
}

// Page flow.
void TfrxPreparer::TRun::StartPage(bool aFirst)
{
    if (FPageNumber >= FPageLimit)
        throw EReportError(PreparedFailure(QStringLiteral("wydruk przekracza %1 stron").arg(FPageLimit)));
    FPageElement = FPrepared->AddPage(FPageIndex);
    FContext.Page = ++FPageNumber;
    FY = 0;
    FColumn = 0;
    EmitPageObjects();
    // What opens a page never breaks it (a subreport in a page header would open pages without end).
    // The title and its child bands are the report's first content, though (a letter's long text,
    // a resident's tables of cards and reductions): they flow onto further pages like any other
    // band, and the pages that follow open without a title.
    FTitleHeight = 0;
    if (aFirst && FTitle) {
        const int page = FPageNumber;
        PrintBand(*FTitle, false, false);
        if (TfrxBand *child = ChildOf(*FTitle)) {
            FFreshTop = FY;
            FColumnTop = FY;
            FChildChain.insert(FTitle);
            PrintBand(*child, false);
            FChildChain.remove(FTitle);
        }
        if (FPageNumber != page)
            return; // the pages that followed opened with their own headers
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
void TfrxPreparer::TRun::EmitPageObjects()
{
    if (FCountOnly)
        return;
    TBandPlan once;
    const TBandPlan &plan = PlanOf(*FPage, once);
    const TBandPlan *kept = &plan != &once ? &plan : nullptr;
    for (size_t i = 0; i < plan.Views.size(); ++i) {
        TLayout layout;
        PlaceView(plan.Views[i], layout, true, kept ? int(i) : -1);
        for (const TPlaced &placed : layout.Objects)
            EmitPlaced(*FPageElement, placed, 0, kept);
    }
}

void TfrxPreparer::TRun::FinishPage(bool aLast)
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
        FPrepared->RemovePage(FPrepared->PageCount() - 1);
    } else {
        // The finished page is kept as its bytes.
        FPrepared->PackPage(FPrepared->PageCount() - 1);
    }
    FPageElement = nullptr;
}

void TfrxPreparer::TRun::NewPage()
{
    FinishPage(false);
    StartPage(false);
}

// The band printed after aBand ("Child"), when it names one that exists.
TfrxBand *TfrxPreparer::TRun::ChildOf(TfrxBand &aBand) const
{
    return NamedChild(aBand);
}

void TfrxPreparer::TRun::PrintBand(TfrxBand &aBand, bool aInColumns, bool aWithChild)
{
    if (++FEmittedBands > FBandLimit)
        throw EReportError(PreparedFailure(QStringLiteral("zbyt wiele pasm (ponad %1)").arg(FBandLimit)));
    if (FChildChain.contains(&aBand)) {
        Warn(QStringLiteral("Pasmo %1 jest własnym pasmem podrzędnym; pominięto.").arg(aBand.Name()));
        return;
    }
    FChildChain.insert(&aBand);
    const bool texts = !FCountOnly;
    TLayout layout = Layout(aBand, texts);
    // A band that may split, or that no page could hold whole, starts where the flow is.
    const bool splits = layout.AllowSplit || layout.Height > Limit() - FFreshTop + 0.01;
    if (FNoBreak == 0 && FY + layout.Height > Limit() + 0.01 && FY > FColumnTop + 0.01 &&
        !(splits && Limit() - FY > 20)) {
        if (aInColumns && FColumn + 1 < FColumns) {
            ++FColumn;
            FY = FColumnTop;
        } else {
            NewPage();
        }
        // Texts such as "[Page#]" read the new page.
        layout = Layout(aBand, texts);
    }
    // Where a memo is cut between lines depends on its text, even in a run that counts pages.
    if (!texts && FNoBreak == 0 && splits && FY + layout.Height > Limit() + 0.01 && Limit() - FY > 1)
        layout = Layout(aBand, true);
    if (!aInColumns)
        FColumn = 0;
    // A band taller than what is left of a fresh page is split, its memos line by line.
    bool done = false;
    while (FNoBreak == 0 && splits && FY + layout.Height > Limit() + 0.01 && Limit() - FY > 1) {
        TLayout rest = SplitLayout(layout, CutAbove(layout, Limit() - FY, Limit() - FFreshTop));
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
