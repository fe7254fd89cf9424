#include "platform/report/FrxPreparer.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxExpression.h"
#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"

#include <QFontMetricsF>
#include <QLoggingCategory>

#include <algorithm>

Q_LOGGING_CATEGORY(lcReport, "tessaria.platform.report")

namespace {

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
         const TPageSink &aSink = {}, int aKnownTotal = 0)
        : FReport(aReport), FPrepared(std::make_unique<TfrxPreparedReport>()), FSink(aSink)
    {
        FContext.DataSets = aDataSets;
        FContext.Now = aNow.isValid() ? aNow : QDateTime::currentDateTime();
        FContext.TotalPagesText = aKnownTotal > 0 ? QString::number(aKnownTotal) : TotalPagesMarker;
        for (const TfrxVariable &variable : aReport.Variables())
            if (!variable.IsCategory())
                FContext.Variables.insert(variable.Name.toLower(), variable.Value);
        FContext.Aggregate = [this](const QString &aCall) { return AggregateValue(aCall); };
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
        for (size_t i = 0; i < pages.size(); ++i)
            sourceSection->AddChild(pages[i]->Clone());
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

    void PreparePage(TfrxReportPage &aPage, int aIndex)
    {
        FPage = &aPage;
        FPageIndex = aIndex;
        FPageName = aPage.Name().isEmpty() ? QStringLiteral("Page%1").arg(aIndex + 1) : aPage.Name();
        FPrintableHeight = (aPage.PaperHeight() - aPage.TopMargin() - aPage.BottomMargin()) * FrxPixelsPerMm;
        FColumns = std::max(1, aPage.Columns());
        FColumnWidth = aPage.ColumnWidth() * FrxPixelsPerMm;
        if (FColumns > 1 && FColumnWidth <= 0)
            FColumnWidth = (aPage.PaperWidth() - aPage.LeftMargin() - aPage.RightMargin()) * FrxPixelsPerMm / FColumns;

        std::vector<TfrxBand *> bands = aPage.Bands();
        std::stable_sort(bands.begin(), bands.end(), ByTop);
        QStringList childNames;
        for (TfrxBand *band : bands)
            if (!band->ChildName().isEmpty())
                childNames << band->ChildName().toLower();
        std::vector<TfrxBand *> flow;
        for (TfrxBand *band : bands) {
            if (childNames.contains(band->Name().toLower()) || !band->Visible())
                continue;
            switch (band->BandType()) {
            case TfrxBandType::ReportTitle:
                FTitle = band;
                break;
            case TfrxBandType::PageHeader:
                FPageHeader = band;
                break;
            case TfrxBandType::PageFooter:
                FPageFooter = band;
                break;
            case TfrxBandType::ColumnHeader:
                FColumnHeader = band;
                break;
            case TfrxBandType::ReportSummary:
                FSummary = band;
                break;
            case TfrxBandType::Overlay:
            case TfrxBandType::ColumnFooter:
            case TfrxBandType::Other:
                break;
            default:
                flow.push_back(band);
                break;
            }
        }
        RegisterAggregates(aPage);
        StartPage(true);
        for (const TDataBlock &block : Blocks(flow))
            PrintBlock(block);
        if (FSummary)
            PrintBand(*FSummary, false);
        FinishPage();
        FTitle = FPageHeader = FPageFooter = FColumnHeader = FSummary = nullptr;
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
            case TfrxBandType::MasterData: {
                TDataBlock block;
                block.Master = band;
                block.Header = pendingHeader;
                block.Groups = pendingGroups;
                block.GroupFooters.assign(pendingGroups.size(), nullptr);
                blocks.push_back(block);
                pendingGroups.clear();
                pendingHeader = nullptr;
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

    TClientDataSet *DataSetOf(const TfrxBand &aBand) const
    {
        const QString alias = aBand.DataSetName();
        for (auto it = FContext.DataSets.begin(); it != FContext.DataSets.end(); ++it)
            if (it.key().compare(alias, Qt::CaseInsensitive) == 0)
                return it.value();
        return nullptr;
    }

    void PrintBlock(const TDataBlock &aBlock)
    {
        TClientDataSet *data = DataSetOf(*aBlock.Master);
        const int rowCount = aBlock.Master->RowCount();
        if (!data && rowCount <= 0)
            return;
        if (data)
            data->First();
        if (aBlock.Header)
            PrintBand(*aBlock.Header, true);
        std::vector<TfrxValue> groupValues(aBlock.Groups.size());
        bool first = true;
        int line = 0;
        for (int row = 0; data ? !data->Eof() : row < rowCount; ++row) {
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
            for (size_t g = changed; g < aBlock.Groups.size(); ++g) {
                if (!first && aBlock.Groups[g]->StartNewPage())
                    NewPage();
                PrintBand(*aBlock.Groups[g], true);
            }
            FContext.Line = ++line;
            Accumulate(*aBlock.Master);
            PrintBand(*aBlock.Master, true);
            for (TfrxBand *detail : aBlock.Details)
                PrintDetail(*detail);
            first = false;
            if (data)
                data->Next();
        }
        if (!first)
            for (size_t g = aBlock.Groups.size(); g-- > 0;)
                if (aBlock.GroupFooters[g])
                    PrintBand(*aBlock.GroupFooters[g], true);
        if (aBlock.Footer)
            PrintBand(*aBlock.Footer, true);
    }

    void PrintDetail(TfrxBand &aBand)
    {
        TClientDataSet *data = DataSetOf(aBand);
        if (!data)
            return;
        const int masterLine = FContext.Line;
        int line = 0;
        for (data->First(); !data->Eof(); data->Next()) {
            FContext.Line = ++line;
            Accumulate(aBand);
            PrintBand(aBand, true);
        }
        FContext.Line = masterLine;
    }

    // Page flow.
    void StartPage(bool aFirst)
    {
        FPageElement = FPrepared->AddPage(FPageIndex);
        FContext.Page = ++FPageNumber;
        FY = 0;
        FColumn = 0;
        if (aFirst && FTitle)
            PrintBand(*FTitle, false);
        if (FPageHeader && (!aFirst || FPageHeader->BoolProp(u"PrintOnFirstPage", true)))
            PrintBand(*FPageHeader, false);
        if (FColumnHeader)
            PrintBand(*FColumnHeader, false);
        FColumnTop = FY;
    }

    void FinishPage()
    {
        if (FPageFooter) {
            const double height = BandHeight(*FPageFooter);
            FY = std::max(FY, FPrintableHeight - height);
            FColumn = 0;
            Emit(*FPageFooter, height);
        }
        if (FSink) {
            // Streaming: the page goes to the sink and is dropped, so that memory stays flat.
            FSink(*FPrepared, *FPageElement);
            FPageElement->Parent()->TakeChild(FPageElement);
            FPageElement = nullptr;
        }
    }

public:
    int PageNumber() const { return FPageNumber; }

private:
    void NewPage()
    {
        FinishPage();
        StartPage(false);
    }

    double Limit() const { return FPrintableHeight - (FPageFooter ? FPageFooter->Height() : 0); }

    void PrintBand(TfrxBand &aBand, bool aInColumns)
    {
        const double height = BandHeight(aBand);
        if (FY + height > Limit() + 0.01 && FY > FColumnTop + 0.01) {
            if (aInColumns && FColumn + 1 < FColumns) {
                ++FColumn;
                FY = FColumnTop;
            } else {
                NewPage();
            }
        }
        if (!aInColumns)
            FColumn = 0;
        Emit(aBand, height);
        ResetAggregates(aBand);
        if (!aBand.ChildName().isEmpty())
            if (auto *child = dynamic_cast<TfrxBand *>(FPage->FindObject(aBand.ChildName())))
                PrintBand(*child, aInColumns);
    }

    // The band's height once its memos have stretched.
    double BandHeight(TfrxBand &aBand)
    {
        double height = aBand.Height();
        if (!aBand.Stretched())
            return height;
        for (const auto &child : aBand.Children())
            if (auto *memo = dynamic_cast<TfrxMemoView *>(child.get()); memo && memo->Visible())
                height = std::max(height, memo->Top() + MemoHeight(*memo, MemoText(*memo)));
        return height;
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
        const double needed = bounds.height() + 2 * style.GapY;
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
        else
            text = ExpandMemoText(aMemo.Text(), FContext, aMemo.DisplayFormatKind(), aMemo.DisplayFormat(), separator);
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

    void Emit(TfrxBand &aBand, double aHeight)
    {
        const QString bandReference =
            FPrepared->Reference(FPageName + QLatin1Char('.') + aBand.Name(), QLatin1Char('b'));
        TfrxComponent *band = FPageElement->AddChild(std::make_unique<TfrxComponent>(bandReference));
        band->SetFloatProp(QStringLiteral("t"), FY);
        if (FColumn > 0)
            band->SetFloatProp(QStringLiteral("l"), FColumn * FColumnWidth);
        if (aHeight != aBand.Height())
            band->SetFloatProp(QStringLiteral("h"), aHeight);
        for (const auto &child : aBand.Children()) {
            auto *view = dynamic_cast<TfrxView *>(child.get());
            if (!view || !view->Visible())
                continue;
            EmitView(*band, *view, aHeight);
        }
        FY += aHeight;
    }

    void EmitView(TfrxComponent &aBand, TfrxView &aView, double aBandHeight)
    {
        QChar kind = QLatin1Char('v');
        if (dynamic_cast<TfrxMemoView *>(&aView))
            kind = QLatin1Char('m');
        else if (dynamic_cast<TfrxPictureView *>(&aView))
            kind = QLatin1Char('p');
        const QString reference = FPrepared->Reference(FPageName + QLatin1Char('.') + aView.Name(), kind);
        TfrxComponent *object = aBand.AddChild(std::make_unique<TfrxComponent>(reference));
        if (auto *memo = dynamic_cast<TfrxMemoView *>(&aView)) {
            const QString text = MemoText(*memo);
            if (text != memo->Text())
                object->SetProp(QStringLiteral("u"), text);
            double height = MemoHeight(*memo, text);
            if (memo->Prop(u"StretchMode") == u"smMaxHeight")
                height = std::max(height, aBandHeight - memo->Top());
            if (height != memo->Height())
                object->SetFloatProp(QStringLiteral("h"), height);
        } else if (auto *barcode = dynamic_cast<TfrxBarCodeView *>(&aView)) {
            object->SetProp(QStringLiteral("u"), ViewText(aView, barcode->Expression(), barcode->Text()));
        } else if (auto *qr = dynamic_cast<TfrxBarcode2DView *>(&aView)) {
            object->SetProp(QStringLiteral("u"), ViewText(aView, qr->Expression(), qr->Text()));
        } else if (auto *check = dynamic_cast<TfrxCheckBoxView *>(&aView)) {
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
        } else if (auto *picture = dynamic_cast<TfrxPictureView *>(&aView)) {
            if (!picture->DataField().isEmpty()) {
                TClientDataSet *data = nullptr;
                for (auto it = FContext.DataSets.begin(); it != FContext.DataSets.end(); ++it)
                    if (it.key().compare(picture->DataSetName(), Qt::CaseInsensitive) == 0)
                        data = it.value();
                const TField *field = data && !data->Eof() ? data->FindField(picture->DataField()) : nullptr;
                if (field && !field->IsNull())
                    object->SetIntProp(QStringLiteral("ImageIndex"), FPrepared->AddCachedPicture(field->AsBytes()));
            }
        }
    }

    // Aggregates: every SUM/COUNT/... of a memo collects the rows of its band (any data band when
    // none is named) until the memo's band prints.
    void RegisterAggregates(TfrxReportPage &aPage)
    {
        FAccumulators.clear();
        aPage.ForEach([this](TfrxComponent &c) {
            if (auto *memo = dynamic_cast<TfrxMemoView *>(&c))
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
    TfrxComponent *FPageElement = nullptr;
    TPageSink FSink;
    int FPageNumber = 0;
    double FPrintableHeight = 0;
    double FY = 0;
    double FColumnTop = 0;
    int FColumns = 1;
    int FColumn = 0;
    double FColumnWidth = 0;
    TfrxBand *FTitle = nullptr;
    TfrxBand *FPageHeader = nullptr;
    TfrxBand *FPageFooter = nullptr;
    TfrxBand *FColumnHeader = nullptr;
    TfrxBand *FSummary = nullptr;
    QHash<const TfrxMemoView *, QList<TAccumulator>> FAccumulators;
    const TfrxMemoView *FCurrentMemo = nullptr;
};

TfrxPreparer::TfrxPreparer(const TfrxReport &aReport) : FReport(aReport) {}

TfrxPreparer::~TfrxPreparer() = default;

void TfrxPreparer::SetDataSet(const QString &aAlias, TClientDataSet *aDataSet)
{
    FDataSets.insert(aAlias, aDataSet);
}

std::unique_ptr<TfrxPreparedReport> TfrxPreparer::Prepare()
{
    return TRun(FReport, FDataSets, FNow).Run();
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
        TRun counting(FReport, FDataSets, FNow, [](const TfrxPreparedReport &, const TfrxComponent &) {});
        counting.Run();
        total = counting.PageNumber();
    }
    TRun run(FReport, FDataSets, FNow, aSink, total);
    run.Run();
    return run.PageNumber();
}
