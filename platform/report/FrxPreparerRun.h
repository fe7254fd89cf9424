#pragma once

// One preparation of a template: the page flow and the data bands (FrxPreparerRun.cpp), laying
// bands out and writing them to the prepared page (FrxPreparerLayout.cpp) and the aggregates
// (FrxPreparerAggregates.cpp). Private to the preparer.
#include "platform/report/FrxExpression.h"
#include "platform/report/FrxPreparer.h"

#include <QHash>
#include <QList>
#include <QSet>

#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// The message of a preparation that could not be finished.
QString PreparedFailure(const QString &aReason);

class TfrxPreparer::TRun
{
public:
    using TPageSink = TfrxPreparer::TPageSink;

    TRun(const TfrxReport &aReport, const QHash<QString, TClientDataSet *> &aDataSets, const QDateTime &aNow,
         int aPageLimit, const TPageSink &aSink = {}, int aKnownTotal = 0);
    // A run that only counts the pages: bands are laid out and the page breaks found as in a full
    // run, but no text is made where no height depends on it and the pages stay empty.
    void CountOnly() { FCountOnly = true; }
    std::unique_ptr<TfrxPreparedReport> Run();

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

    // Where the template puts an object.
    struct TBox
    {
        double Left = 0;
        double Top = 0;
        double Width = 0;
        double Height = 0;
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
        // Where the object's template place is kept in its band's plan; -1 where no plan is kept
        // (and for table and cross-tab cells). Long bands copy many of these: it stays small.
        int PlanIndex = -1;
        std::vector<std::pair<QString, QString>> Overrides;
    };

    // A band's (or a page's) objects as the template gives them. Kept from a band's second layout
    // on (a list lays its data band out for every row); a band laid out once (rows added at run
    // time each have bands of their own) is read for the moment only.
    struct TPlannedView
    {
        TfrxView *View = nullptr;
        TfrxMemoView *Memo = nullptr;
        TBox Box;
        bool PlacedApart = false; // tables, cross-tabs and rich text
    };

    struct TBandPlan
    {
        std::vector<TPlannedView> Views;
        std::vector<TfrxSubreport *> Subreports;
        double Height = 0;
        bool Stretched = false;
        bool AllowSplit = false;
    };

    struct TLayout
    {
        // The band's own: its height as designed and whether it may split between pages.
        double DesignedHeight = 0;
        bool AllowSplit = false;
        std::vector<TPlaced> Objects;
        std::vector<TfrxSubreport *> Subreports;
        double Height = 0;
    };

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

    // The page flow and the data bands.
    void Warn(const QString &aMessage);
    QString PageNameOf(const TfrxComponent &aObject) const;
    void PreparePage(TfrxReportPage &aPage, int aIndex);
    std::vector<TfrxBand *> FlowBands(TfrxReportPage &aPage, bool aOwnPage);
    static std::vector<TDataBlock> Blocks(const std::vector<TfrxBand *> &aFlow);
    TClientDataSet *DataSetNamed(const QString &aAlias) const;
    bool PassesFilter(const TfrxBand &aBand);
    void PrintBlock(const TDataBlock &aBlock);
    QList<std::pair<QString, QString>> MasterLink(const TfrxBand &aDetail) const;
    bool LinkedRow(TClientDataSet &aDetail, const TfrxBand *aMaster,
                   const QList<std::pair<QString, QString>> &aLink) const;
    bool DetailsAllowRow(const TDataBlock &aBlock);
    void PrintDetail(TfrxBand &aBand, const TfrxBand *aMaster);
    void KeepTogether(const TDataBlock &aBlock);
    void StartPage(bool aFirst);
    void EmitPageObjects();
    void FinishPage(bool aLast);
    void NewPage();
    TfrxBand *ChildOf(TfrxBand &aBand) const;
    void PrintBand(TfrxBand &aBand, bool aInColumns, bool aWithChild = true);
    TClientDataSet *DataSetOf(const TfrxBand &aBand) const { return DataSetNamed(aBand.DataSetName()); }
    double Limit() const { return FPrintableHeight - FFooterHeight; }

    // Laying bands out and writing them to the page.
    static double CutAbove(const TLayout &aLayout, double aHeight, double aFreshHeight);
    TLayout SplitLayout(TLayout &aLayout, double aHeight);
    void PrintSubreports(const TLayout &aLayout, double aBandTop);
    // The kept plan, or aOnce filled for a component not laid out before.
    const TBandPlan &PlanOf(const TfrxComponent &aParent, TBandPlan &aOnce);
    static TBox DesignedBox(const TPlaced &aPlaced, const TBandPlan *aPlan);
    // With aTexts false, texts are made only where a height depends on them (a run that counts
    // pages).
    TLayout Layout(TfrxBand &aBand, bool aTexts = true);
    // aPlanIndex: aView's place in a kept plan, or -1.
    void PlaceView(const TPlannedView &aView, TLayout &aLayout, bool aTexts, int aPlanIndex);
    void PlaceTable(TfrxTableObject &aTable, TLayout &aLayout, bool aTexts);
    void PlaceCrossTab(TfrxView &aCross, TLayout &aLayout);
    QString RichPlainText(const TfrxView &aView);
    void ApplyHighlight(const TfrxMemoView &aMemo, TPlaced &aPlaced);
    double MemoHeight(const TfrxMemoView &aMemo, const QString &aText) const;
    QString MemoText(const TfrxMemoView &aMemo);
    // What a memo gives every row alike, read once: a long list prints the same memos again and
    // again.
    struct TMemoSetup
    {
        // The text to expand (the memo's text, or its data field as an expression), or to print as
        // it stands.
        QString Source;
        bool Expand = true;
        QString FormatKind;
        QString Format;
        QChar Separator;
        bool HideZeros = false;
        QString StretchMode;
        // The memo's own text, as the template holds it.
        QString Text;
        bool Highlights = false;
    };
    const TMemoSetup &MemoSetup(const TfrxMemoView &aMemo) const;
    QString ViewText(const TfrxView &aView, const QString &aExpression, const QString &aText);
    void Emit(TfrxBand &aBand, const TLayout &aLayout);
    void EmitPlaced(TfrxComponent &aBand, const TPlaced &aPlaced, double aBandHeight, const TBandPlan *aPlan);

    // Aggregates.
    void RegisterAggregates(TfrxReportPage &aPage, bool aClear);
    void Accumulate(const TfrxBand &aBand);
    void ResetAggregates(const TfrxBand &aBand);
    TfrxValue AggregateValue(const QString &aCall) const;

    const TfrxReport &FReport;
    std::unique_ptr<TfrxPreparedReport> FPrepared;
    TfrxEvalContext FContext;
    TfrxReportPage *FPage = nullptr;
    int FPageIndex = 0;
    QString FPageName;
    QHash<const TfrxReportPage *, QString> FPageNames;
    // Each band's and view's reference in the prepared pages, once made: a long table prints the
    // same cells again and again.
    QHash<const TfrxComponent *, QString> FReferences;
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
    double FFooterHeight = 0; // the page footer's designed height
    TfrxBand *FColumnHeader = nullptr;
    TfrxBand *FSummary = nullptr;
    TfrxBand *FOverlay = nullptr;
    std::vector<TfrxBand *> FReprint;
    QSet<const TfrxBand *> FChildChain;
    QList<const TfrxReportPage *> FSubreportChain;
    QSet<QString> FWarned;
    QHash<const TfrxMemoView *, QList<TAccumulator>> FAccumulators;
    const TfrxMemoView *FCurrentMemo = nullptr;
    bool FCountOnly = false;
    // The kept plans (node-based: a plan stays where it is while others are added), and the bands
    // laid out once so far.
    std::unordered_map<const TfrxComponent *, TBandPlan> FPlans;
    std::unordered_set<const TfrxComponent *> FLaidOutOnce;
    // Node-based: a setup stays where it is while others are added.
    mutable std::unordered_map<const TfrxMemoView *, TMemoSetup> FMemoSetups;
};
