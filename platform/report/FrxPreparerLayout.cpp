/*
 * Turns a band and its current data into placed objects, and those into elements of a prepared
 * page. A layout starts from the band's plan, gets each object's text and height, then shifts what
 * stands below grown memos; it may be split at a page's end before Emit writes it at FY and moves
 * FY on. Memo texts are worked out during layout, but barcodes, check boxes and pictures read
 * their data while being emitted, so the data sets must stand on the same row for both. Plans and
 * memo setups are kept per template object, so later changes to the template go unnoticed.
 */
#include "platform/report/FrxPreparerRun.h"

#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxMemoText.h"
#include "platform/report/FrxRtfText.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/ReportErrors.h"

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>

namespace {

// Subreports inside subreports: deeper than this is a layout gone wrong.
constexpr int MaxSubreportDepth = 8;

// Where the text of a memo must be cut so that what comes before fits into aHeight: the index of
// the first character of the first line that does not fit (at least one line always stays).
qsizetype SplitPoint(const QString &aText, const TfrxMemoStyle &aStyle, double aWidth, double aHeight)
{
    QString text = aText;
    // QTextLayout breaks lines at LineSeparator, not at "\n". One character replaces one, so
    // textStart() is also an index into aText.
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

} // namespace

// Where a band is cut at a page's end: above every object the cut would pass through that a fresh
// page holds whole, so that a row of cells goes on to the next page whole; only an object taller
// than a page is cut between its lines. The page's own cut when nothing would stay above.
double TfrxPreparer::TRun::CutAbove(const TLayout &aLayout, double aHeight, double aFreshHeight)
{
    double cut = aHeight;
    // Moving the cut up can make it run through an object already passed over, so the scan repeats
    // until nothing moves. With the cut at 100 and objects at 60 to 90 and 80 to 110, in that
    // order, the first pass gives 80 and the second 60. The cut only ever goes up, so the loop
    // ends. The 0.01 absorbs rounding, here as in the other comparisons of positions.
    for (bool moved = true; moved;) {
        moved = false;
        for (const TPlaced &placed : aLayout.Objects)
            if (placed.Top < cut - 0.01 && placed.Top + placed.Height > cut + 0.01 &&
                placed.Height <= aFreshHeight + 0.01) {
                cut = placed.Top;
                moved = true;
            }
    }
    return cut > 1 ? cut : aHeight;
}

// The part of a band that fits into aHeight stays in aLayout; what is below goes to the result,
// memos cut between lines.
TfrxPreparer::TRun::TLayout TfrxPreparer::TRun::SplitLayout(TLayout &aLayout, double aHeight)
{
    TLayout rest;
    // Both parts remember the template's height, because Emit writes a band's height only where it
    // differs from that.
    rest.DesignedHeight = aLayout.DesignedHeight;
    rest.AllowSplit = aLayout.AllowSplit;
    std::vector<TPlaced> kept;
    for (TPlaced &placed : aLayout.Objects) {
        if (placed.Top + placed.Height <= aHeight + 0.01) {
            kept.push_back(placed);
            continue;
        }
        if (placed.Top >= aHeight - 0.01) {
            // Tops in the rest count from the cut: with the cut at 100 an object at 130 moves to
            // 30. Positioned makes EmitPlaced write the place out even if it happens to equal the
            // template's.
            placed.Top -= aHeight;
            placed.Positioned = true;
            rest.Objects.push_back(placed);
            continue;
        }
        auto *memo = dynamic_cast<TfrxMemoView *>(placed.View);
        // What has no lines to cut, such as a picture, stays whole in the upper part and reaches
        // below the cut.
        if (!memo || !placed.HasText) {
            kept.push_back(placed);
            continue;
        }
        const TfrxMemoStyle style = MemoStyle(*memo);
        QString text = placed.Text;
        // With one character for each line break, both parts are taken from the same string the
        // cut was measured in.
        text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        const qsizetype cut =
            SplitPoint(text, style, placed.Width - 2 * style.GapX, aHeight - placed.Top - 2 * style.GapY);
        TPlaced head = placed;
        head.Text = text.left(cut);
        // The upper piece fills the space down to the cut, even if its last line ends a little
        // higher.
        head.Height = aHeight - placed.Top;
        head.Positioned = true;
        kept.push_back(head);
        if (cut < text.size()) {
            TPlaced tail = placed;
            tail.Text = text.mid(cut);
            // A line break at the start of the remainder would open the next part with an empty
            // line.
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
    // Subreports move on with the rest, so that after repeated splits only the last part of the
    // band still holds them.
    rest.Subreports = std::move(aLayout.Subreports);
    aLayout.Subreports.clear();
    return rest;
}

// Subreports print their page's bands where they stand: one alone flows on across pages; side by
// side, each is laid from the band's top in its own column and the flow goes on below the
// longest.
void TfrxPreparer::TRun::PrintSubreports(const TLayout &aLayout, double aBandTop)
{
    if (aLayout.Subreports.empty())
        return;
    // The flow never ends above this point: bottom starts here, so subreports that end higher do
    // not pull the following bands up.
    const double after = FY;
    const double offset = FOffsetX;
    const bool sideBySide = aLayout.Subreports.size() > 1;
    double bottom = after;
    // All columns start from the same aBandTop, which means nothing once the flow is on another
    // page. A counter rather than a flag, since the bands of a subreport may hold subreports side
    // by side themselves.
    if (sideBySide)
        ++FNoBreak;
    for (TfrxSubreport *subreport : aLayout.Subreports) {
        auto *page = dynamic_cast<TfrxReportPage *>(FReport.FindPage(subreport->PageName()));
        if (!page) {
            Warn(QStringLiteral("Podraport %1: nie ma strony %2.").arg(subreport->Name(), subreport->PageName()));
            continue;
        }
        // The chain holds the pages being printed at this moment, so finding the page in it means
        // endless recursion. A page used by two neighbouring subreports is fine, because it leaves
        // the chain once it is printed.
        if (FSubreportChain.contains(page) || FSubreportChain.size() >= MaxSubreportDepth) {
            Warn(QStringLiteral("Podraport %1 zawiera sam siebie; pominięto.").arg(subreport->Name()));
            continue;
        }
        FSubreportChain.append(page);
        FY = aBandTop + subreport->Top();
        // Offsets add up through nesting: a subreport at 100 inside one at 50 prints its bands at
        // 150. The outer offset is put back after the loop.
        FOffsetX = offset + subreport->Left();
        // Called without clearing, because the totals of the surrounding page are still being
        // gathered.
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

// Where the template puts a placed object: from its band's kept objects, else read from the object.
TfrxPreparer::TRun::TBox TfrxPreparer::TRun::DesignedBox(const TPlaced &aPlaced, const TBandPlan *aPlan)
{
    // An index of -1 marks an object laid out from a plan that was not kept; its box is then read
    // from the view itself.
    if (aPlan && aPlaced.PlanIndex >= 0 && size_t(aPlaced.PlanIndex) < aPlan->Views.size())
        return aPlan->Views[size_t(aPlaced.PlanIndex)].Box;
    const TfrxView &view = *aPlaced.View;
    return {view.Left(), view.Top(), view.Width(), view.Height()};
}

const TfrxPreparer::TRun::TBandPlan &TfrxPreparer::TRun::PlanOf(const TfrxComponent &aParent, TBandPlan &aOnce)
{
    if (const auto it = FPlans.find(&aParent); it != FPlans.end())
        return it->second;
    // The first call for a parent only notes it and hands the plan out through aOnce; the second
    // builds the plan again and keeps it; from the third on it is found in FPlans. A band printed
    // a single time thus leaves no plan in memory.
    const bool keep = !FLaidOutOnce.insert(&aParent).second;
    TBandPlan plan;
    plan.Views.reserve(aParent.Children().size());
    for (const auto &child : aParent.Children()) {
        auto *view = dynamic_cast<TfrxView *>(child.get());
        // Visibility is read when the plan is built, so a change made after the plan is kept has
        // no effect on later rows.
        if (!view || !view->Visible())
            continue;
        if (auto *subreport = dynamic_cast<TfrxSubreport *>(view)) {
            plan.Subreports.push_back(subreport);
            continue;
        }
        TPlannedView planned;
        planned.View = view;
        planned.Memo = dynamic_cast<TfrxMemoView *>(view);
        planned.Box = {view->Left(), view->Top(), view->Width(), view->Height()};
        // Decided once here, so that ordinary objects need no casts when the band is laid out for
        // each row. A rich view that is also a memo counts as a memo.
        planned.PlacedApart = dynamic_cast<TfrxTableObject *>(view) || view->ElementName() == u"TfrxDBCrossView" ||
                              (!planned.Memo && dynamic_cast<TfrxRichView *>(view));
        plan.Views.push_back(planned);
    }
    plan.Height = aParent.Height();
    if (const auto *band = dynamic_cast<const TfrxBand *>(&aParent)) {
        plan.Stretched = band->Stretched();
        plan.AllowSplit = band->BoolProp(u"AllowSplit", false);
    }
    if (!keep) {
        // The result now refers to the caller's own aOnce and is good only as long as that lives.
        aOnce = std::move(plan);
        return aOnce;
    }
    FLaidOutOnce.erase(&aParent);
    return FPlans.emplace(&aParent, std::move(plan)).first->second;
}

// The band as it will print: its objects' texts and heights, objects below a stretched memo
// shifted down ("ShiftMode"), and the band's height.
TfrxPreparer::TRun::TLayout TfrxPreparer::TRun::Layout(TfrxBand &aBand, bool aTexts)
{
    TBandPlan once;
    const TBandPlan &plan = PlanOf(aBand, once);
    TLayout layout;
    layout.DesignedHeight = plan.Height;
    layout.AllowSplit = plan.AllowSplit;
    layout.Subreports = plan.Subreports;
    // Emit looks plans up in FPlans, where a one-time plan is not found, so its objects get the
    // index -1 and never point into a plan built later.
    const TBandPlan *kept = &plan != &once ? &plan : nullptr;
    for (size_t i = 0; i < plan.Views.size(); ++i)
        PlaceView(plan.Views[i], layout, aTexts, kept ? int(i) : -1);
    // Shifting: an object moves down by the growth of the stretched memos that end above it
    // (with "smWhenOverlapped" only those over it).
    // Only the memos that grew can shift anything: found once, so that a band of thousands of
    // objects (tables built at run time) is not walked once per object.
    struct TGrown
    {
        // Points into layout.Objects, which must not grow or be reordered while this list is in
        // use.
        const TPlaced *Memo;
        double Growth;
        double DesignedBottom;
    };
    std::vector<TGrown> grown;
    for (const TPlaced &memo : layout.Objects) {
        // Cells of tables and cross-tabs have places worked out from their grid, so they neither
        // push other objects nor get pushed.
        if (memo.Positioned)
            continue;
        const TBox designed = DesignedBox(memo, kept);
        const double growth = memo.Height - designed.Height;
        // A memo that came out lower than designed pulls nothing up.
        if (growth > 0.01)
            grown.push_back({&memo, growth, designed.Top + designed.Height});
    }
    std::vector<double> shifts(layout.Objects.size(), 0);
    for (size_t i = 0; i < layout.Objects.size() && !grown.empty(); ++i) {
        const TPlaced &object = layout.Objects[i];
        if (object.Positioned)
            continue;
        const QString mode = object.View->Prop(u"ShiftMode", QStringLiteral("smAlways"));
        if (mode == u"smDontShift")
            continue;
        const double objectTop = DesignedBox(object, kept).Top;
        for (const TGrown &entry : grown) {
            const TPlaced &memo = *entry.Memo;
            const double growth = entry.Growth;
            if (&memo == &object)
                continue;
            // Both sides are template positions, not shifted ones, so the result does not depend
            // on the order of the objects.
            if (entry.DesignedBottom > objectTop + 0.01)
                continue;
            // The two are compared sideways only: a memo from 0 to 100 does not move an object
            // that starts at 120, however much it grew.
            if (mode == u"smWhenOverlapped" &&
                (memo.Left >= object.Left + object.Width - 0.01 || object.Left >= memo.Left + memo.Width - 0.01))
                continue;
            // The largest growth counts, not the sum: memos side by side that grew by 20 and 35
            // move what is below them by 35.
            shifts[i] = std::max(shifts[i], growth);
        }
    }
    double bottom = 0;
    for (size_t i = 0; i < layout.Objects.size(); ++i) {
        layout.Objects[i].Top += shifts[i];
        bottom = std::max(bottom, layout.Objects[i].Top + layout.Objects[i].Height);
    }
    // A band that is not stretched keeps its designed height even where its objects reach below
    // it.
    layout.Height = plan.Stretched ? std::max(plan.Height, bottom) : plan.Height;
    // FY advances by this height, so an infinite, undefined or negative one would spoil the place
    // of everything printed after it.
    if (!std::isfinite(layout.Height) || layout.Height < 0)
        layout.Height = 0;
    return layout;
}

void TfrxPreparer::TRun::PlaceView(const TPlannedView &aView, TLayout &aLayout, bool aTexts, int aPlanIndex)
{
    TfrxView &view = *aView.View;
    // Rich views are marked as placed apart too, but match neither case here and go on to the
    // common path below.
    if (aView.PlacedApart) {
        if (auto *table = dynamic_cast<TfrxTableObject *>(&view)) {
            PlaceTable(*table, aLayout, aTexts);
            return;
        }
        if (view.ElementName() == u"TfrxDBCrossView") {
            PlaceCrossTab(view, aLayout);
            return;
        }
    }
    TPlaced placed;
    placed.View = &view;
    placed.PlanIndex = aPlanIndex;
    placed.Left = aView.Box.Left;
    placed.Top = aView.Box.Top;
    placed.Width = aView.Box.Width;
    placed.Height = aView.Box.Height;
    if (aView.Memo) {
        // A memo that does not stretch is as high as designed whatever it says.
        if (aTexts || MemoSetup(*aView.Memo).StretchMode != u"smDontStretch") {
            // The text has to come before the height, since MemoHeight measures it, and before the
            // highlight, whose condition may depend on it.
            placed.Text = MemoText(*aView.Memo);
            placed.HasText = true;
            placed.Height = MemoHeight(*aView.Memo, placed.Text);
            if (aTexts)
                ApplyHighlight(*aView.Memo, placed);
        }
    } else if (aView.PlacedApart && aTexts) {
        // Rich text is expanded like a memo without a display format; its height stays as
        // designed, since it is not measured.
        placed.Text = ExpandMemoText(RichPlainText(view), FContext, QString(), QString(), QLatin1Char(','));
        placed.HasText = true;
    }
    aLayout.Objects.push_back(std::move(placed));
}

// Table objects: each cell a memo at its column's and row's place, spans joined; rows shorter
// than the columns leave their last cells empty, cells beyond the columns are not printed.
void TfrxPreparer::TRun::PlaceTable(TfrxTableObject &aTable, TLayout &aLayout, bool aTexts)
{
    std::vector<double> widths;
    std::vector<TfrxComponent *> rows;
    for (const auto &child : aTable.Children()) {
        if (child->ElementName() == u"TfrxTableColumn")
            widths.push_back(std::max(0.0, child->Width()));
        else if (child->ElementName() == u"TfrxTableRow")
            rows.push_back(child.get());
    }
    // One entry more than there are columns: the right edge of a column is the left edge of the
    // next. Widths of 30 and 50 from a left of 10 give 10, 40 and 90, so a cell spanning both is
    // 90 - 10 = 80 wide. The tops work the same way for rows.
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
    // Marks the places taken by a span, so that the cells lying under it are not printed over it.
    std::vector<std::vector<bool>> covered(rows.size(), std::vector<bool>(columns, false));
    for (size_t r = 0; r < rows.size(); ++r) {
        size_t c = 0;
        for (const auto &child : rows[r]->Children()) {
            auto *cell = dynamic_cast<TfrxMemoView *>(child.get());
            if (!cell)
                continue;
            if (c >= columns)
                break;
            // Covered and invisible cells use up their column as well; otherwise the cells after
            // them would slide to the left.
            const size_t column = c++;
            if (covered[r][column] || !cell->Visible())
                continue;
            // Spans are held between 1 and the table's edge, which keeps the indexes into lefts
            // and tops valid: a span of 5 at column 2 of 4 becomes 2, and 0 becomes 1.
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
            if (aTexts) {
                placed.Text = MemoText(*cell);
                placed.HasText = true;
                ApplyHighlight(*cell, placed);
            }
            aLayout.Objects.push_back(std::move(placed));
        }
    }
}

// A cross-tab as a plain table over its data set: the row fields' values down the left, the
// column fields' values across the top, each cell the sum of the cell field (the count of rows
// where it is no number).
void TfrxPreparer::TRun::PlaceCrossTab(TfrxView &aCross, TLayout &aLayout)
{
    TClientDataSet *data = DataSetNamed(aCross.DataSetName());
    auto fields = [&aCross](QStringView aName) {
        QStringList names = aCross.Prop(aName).split(QRegularExpression(QStringLiteral("[\r\n]+")), Qt::SkipEmptyParts);
        for (QString &name : names)
            name = name.trimmed();
        return names;
    };
    const QStringList rowFields = fields(u"RowFields.Text");
    const QStringList columnFields = fields(u"ColumnFields.Text");
    const QStringList cellFields = fields(u"CellFields.Text");
    if (!data || rowFields.isEmpty() || cellFields.isEmpty())
        return;
    // The values of several fields form one key, joined by a control character so that the row key
    // can be split into its fields again when the headings are written.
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
    // The walk starts from the first row wherever the data set stood, and leaves it at its end.
    for (data->First(); !data->Eof(); data->Next()) {
        const QString row = key(rowFields);
        // Without column fields this key is empty on each row, which gives a single column under
        // an empty heading.
        const QString column = key(columnFields);
        if (!rowKeys.contains(row))
            rowKeys << row;
        if (!columnKeys.contains(column))
            columnKeys << column;
        // Checked while the keys are gathered, so that a field with too many values ends the walk
        // early. Nothing has been placed yet, so the layout stays as it was.
        if (rowKeys.size() * std::max<qsizetype>(1, columnKeys.size()) > 10000) {
            Warn(QStringLiteral("Tabela przestawna %1 ma zbyt wiele komórek; pominięto.").arg(aCross.Name()));
            return;
        }
        const TfrxValue value = FieldValue(*data, cellFields.first());
        // A separator other than the one inside the keys keeps the border between row and column
        // clear.
        const QString cell = row + QLatin1Char('\x1e') + column;
        const bool isNumber = value.Kind == TfrxValue::TKind::Number;
        numeric[cell] = numeric.value(cell, true) && isNumber;
        // A value that is not a number, null included, adds 1, so three rows of text give 3.
        sums[cell] += isNumber ? value.Number : 1;
    }
    // Keys are sorted as text, so "10" stands before "9".
    rowKeys.sort();
    columnKeys.sort();
    const qsizetype columnCount = rowFields.size() + columnKeys.size();
    // Columns share the designed width but are at least 40 wide: ten columns in 300 would get 30
    // each, so they take 40 and the table reaches 100 beyond its box.
    const double width = std::max(40.0, aCross.Width() / std::max<qsizetype>(1, columnCount));
    const double height = 20;
    const TBox designed{aCross.Left(), aCross.Top(), aCross.Width(), aCross.Height()};
    auto cell = [&](qsizetype aRow, qsizetype aColumn, const QString &aText) {
        TPlaced placed;
        placed.View = &aCross;
        placed.Positioned = true;
        placed.Left = designed.Left + aColumn * width;
        placed.Top = designed.Top + aRow * height;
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
            // A pair of keys that met in no row gets no object at all, rather than a 0.
            if (sums.contains(at))
                cell(r + 1, rowFields.size() + c, TfrxValue::FromNumber(sums.value(at)).ToString());
        }
    }
}

// Rich text printed as its plain text: control words dropped, paragraphs as line breaks.
QString TfrxPreparer::TRun::RichPlainText(const TfrxView &aView)
{
    // Despite the variable's name, this value is used as it is read; only "PropData", the
    // fallback, is decoded from hex digits here. With neither present the converter gets an empty
    // array.
    const std::optional<QByteArray> hex = aView.RawProp(u"RichEdit.Text");
    QByteArray rtf;
    if (hex)
        rtf = *hex;
    else if (const std::optional<QByteArray> data = aView.RawProp(u"PropData"))
        rtf = QByteArray::fromHex(*data);
    return FrxRtfToPlainText(rtf);
}

// Highlights: the first condition that holds gives the memo its font, fill and frame (a
// "Visible" of False hides it).
void TfrxPreparer::TRun::ApplyHighlight(const TfrxMemoView &aMemo, TPlaced &aPlaced)
{
    if (!MemoSetup(aMemo).Highlights)
        return;
    std::vector<const TfrxComponent *> sources;
    // The memo's own condition is tried before those of the list, and the first that holds wins.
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
    // No-break spaces are dropped and the decimal comma becomes a point, so a formatted "1 234,50"
    // is compared as 1234.5. Other text is handed to the condition as text.
    const double number =
        QString(valueText).remove(QChar(0xA0)).replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&isNumber);
    FContext.Value = isNumber ? TfrxValue::FromNumber(number) : TfrxValue::FromText(aPlaced.Text);
    for (const TfrxComponent *source : sources) {
        // The memo carries its highlight among its other attributes, so only those with the prefix
        // are taken; an item of the list has nothing but its own and needs none.
        const QString prefix = source == &aMemo ? QStringLiteral("Highlight.") : QString();
        const QString condition = source->Prop(prefix + QStringLiteral("Condition"));
        if (condition.trimmed().isEmpty())
            continue;
        const TfrxValue value = EvaluateExpression(condition, FContext);
        // Only a Boolean counts as a condition that holds; a number such as 1 does not.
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
            // Kept with the placed object and written by EmitPlaced, so the template's memo is
            // unchanged for the next row.
            aPlaced.Overrides.emplace_back(name, QString::fromUtf8(attribute.Value));
        }
        break;
    }
    // The value belongs to this memo's conditions only; expressions evaluated later must not see
    // it.
    FContext.Value = {};
}

double TfrxPreparer::TRun::MemoHeight(const TfrxMemoView &aMemo, const QString &aText) const
{
    const QString &mode = MemoSetup(aMemo).StretchMode;
    if (mode == u"smDontStretch")
        return aMemo.Height();
    const TfrxMemoStyle style = MemoStyle(aMemo);
    const QFontMetricsF metrics(style.Font);
    // Gaps wider than the memo would leave a negative width to wrap in.
    const double width = std::max(1.0, aMemo.Width() - 2 * style.GapX);
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, width, 1e6), style.Flags, aText);
    double needed = bounds.height() + 2 * style.GapY;
    // Counts line breaks in the text, not lines made by wrapping: two breaks with a spacing of 2
    // add 4.
    if (const double spacing = aMemo.FloatProp(u"LineSpacing", 0); spacing > 0 && spacing < 1000)
        needed += spacing * std::max<qsizetype>(0, aText.count(QLatin1Char('\n')));
    // With a designed height of 20 and 14 needed, "smActualHeight" gives 14 and the other
    // stretching modes 20.
    return mode == u"smActualHeight" ? needed : std::max(aMemo.Height(), needed);
}

const TfrxPreparer::TRun::TMemoSetup &TfrxPreparer::TRun::MemoSetup(const TfrxMemoView &aMemo) const
{
    // Properties are read from the memo once and then served from here, since the same memo is
    // laid out again for row after row.
    auto it = FMemoSetups.find(&aMemo);
    if (it != FMemoSetups.end())
        return it->second;
    TMemoSetup setup;
    const QString separatorText = aMemo.Prop(u"DisplayFormat.DecimalSeparator", QStringLiteral(","));
    setup.Separator = separatorText.isEmpty() ? QLatin1Char(',') : separatorText[0];
    setup.Text = aMemo.Text();
    const bool field = !aMemo.DataField().isEmpty() && !aMemo.DataSetName().isEmpty();
    // A bound field takes the place of the memo's text, as an expression such as [Orders."Total"].
    setup.Source = field ? QStringLiteral("[%1.\"%2\"]").arg(aMemo.DataSetName(), aMemo.DataField()) : setup.Text;
    // A bound field is expanded even where "AllowExpressions" is off; otherwise the bracket
    // expression itself would be printed.
    setup.Expand = field || aMemo.BoolProp(u"AllowExpressions", true);
    setup.FormatKind = aMemo.DisplayFormatKind();
    setup.Format = aMemo.DisplayFormat();
    setup.HideZeros = aMemo.BoolProp(u"HideZeros", false);
    setup.StretchMode = aMemo.Prop(u"StretchMode", QStringLiteral("smDontStretch"));
    setup.Highlights = aMemo.HasProp(u"Highlight.Condition") || aMemo.ChildElement(u"Highlights");
    return FMemoSetups.emplace(&aMemo, std::move(setup)).first->second;
}

QString TfrxPreparer::TRun::MemoText(const TfrxMemoView &aMemo)
{
    const TMemoSetup &setup = MemoSetup(aMemo);
    // AggregateValue finds the totals through this pointer, so it must be set before the
    // expansion; outside of one it is null and no totals are found.
    FCurrentMemo = &aMemo;
    QString text = setup.Expand
                       ? ExpandMemoText(setup.Source, FContext, setup.FormatKind, setup.Format, setup.Separator)
                       : setup.Source;
    FCurrentMemo = nullptr;
    if (setup.HideZeros && text.trimmed() == u"0")
        text.clear();
    return text;
}

QString TfrxPreparer::TRun::ViewText(const TfrxView &aView, const QString &aExpression, const QString &aText)
{
    // An expression goes before a bound field, and a bound field before the fixed text.
    if (!aExpression.isEmpty())
        return EvaluateExpression(aExpression, FContext).ToString();
    if (!aView.DataField().isEmpty() && !aView.DataSetName().isEmpty())
        return EvaluateExpression(QStringLiteral("%1.\"%2\"").arg(aView.DataSetName(), aView.DataField()), FContext)
            .ToString();
    return ExpandMemoText(aText, FContext, QString(), QString(), QLatin1Char(','));
}

void TfrxPreparer::TRun::Emit(TfrxBand &aBand, const TLayout &aLayout)
{
    // When only counting, FY still has to advance as in a real pass, or the pages would end
    // elsewhere.
    if (FCountOnly) {
        FY += aLayout.Height;
        return;
    }
    // The reference is kept per template object, so a band printed a thousand times is registered
    // with the prepared report once.
    QString bandReference = FReferences.value(&aBand);
    if (bandReference.isEmpty()) {
        bandReference = FPrepared->Reference(PageNameOf(aBand) + QLatin1Char('.') + aBand.Name(), QLatin1Char('b'));
        FReferences.insert(&aBand, bandReference);
    }
    TfrxComponent *band = FPageElement->AddChild(std::make_unique<TfrxComponent>(bandReference));
    band->SetFloatProp(QStringLiteral("t"), FY);
    // In the column with index 1, 250 wide and with an offset of 40, the band stands at 290.
    const double left = FColumn * FColumnWidth + FOffsetX;
    if (left != 0)
        band->SetFloatProp(QStringLiteral("l"), left);
    if (aLayout.Height != aLayout.DesignedHeight)
        band->SetFloatProp(QStringLiteral("h"), aLayout.Height);
    const auto plan = FPlans.find(&aBand);
    for (const TPlaced &placed : aLayout.Objects)
        EmitPlaced(*band, placed, aLayout.Height, plan != FPlans.end() ? &plan->second : nullptr);
    FY += aLayout.Height;
}

void TfrxPreparer::TRun::EmitPlaced(TfrxComponent &aBand, const TPlaced &aPlaced, double aBandHeight,
                                    const TBandPlan *aPlan)
{
    TfrxView &view = *aPlaced.View;
    QChar kind = QLatin1Char('v');
    if (dynamic_cast<TfrxMemoView *>(&view))
        kind = QLatin1Char('m');
    else if (dynamic_cast<TfrxPictureView *>(&view))
        kind = QLatin1Char('p');
    QString reference = FReferences.value(&view);
    if (reference.isEmpty()) {
        reference = FPrepared->Reference(PageNameOf(view) + QLatin1Char('.') + view.Name(), kind);
        FReferences.insert(&view, reference);
    }
    TfrxComponent *object = aBand.AddChild(std::make_unique<TfrxComponent>(reference));
    const TBox designed = DesignedBox(aPlaced, aPlan);
    // Only what differs from the template is written, which keeps pages small; positioned objects
    // have their place written in any case.
    if (aPlaced.Positioned || aPlaced.Left != designed.Left)
        object->SetFloatProp(QStringLiteral("l"), aPlaced.Left);
    if (aPlaced.Positioned || aPlaced.Top != designed.Top)
        object->SetFloatProp(QStringLiteral("t"), aPlaced.Top);
    if (aPlaced.Positioned && aPlaced.Width != designed.Width)
        object->SetFloatProp(QStringLiteral("w"), aPlaced.Width);
    double height = aPlaced.Height;
    // Such a memo reaches down to the band's bottom, known only now that the whole band is laid
    // out: at a top of 10 in a band 60 high it becomes 50 high.
    if (auto *memo = dynamic_cast<TfrxMemoView *>(&view);
        memo && !aPlaced.Positioned && MemoSetup(*memo).StretchMode == u"smMaxHeight")
        height = std::max(height, aBandHeight - aPlaced.Top);
    if (height != designed.Height)
        object->SetFloatProp(QStringLiteral("h"), height);
    for (const auto &[name, value] : aPlaced.Overrides)
        object->SetProp(name, value);
    if (auto *memo = dynamic_cast<TfrxMemoView *>(&view)) {
        // A label whose text equals the template's needs no text of its own on the page.
        if (aPlaced.Text != MemoSetup(*memo).Text)
            object->SetProp(QStringLiteral("u"), aPlaced.Text);
    } else if (aPlaced.HasText) {
        object->SetProp(QStringLiteral("u"), aPlaced.Text);
    } else if (auto *barcode = dynamic_cast<TfrxBarCodeView *>(&view)) {
        object->SetProp(QStringLiteral("u"), ViewText(view, barcode->Expression(), barcode->Text()));
    } else if (auto *qr = dynamic_cast<TfrxBarcode2DView *>(&view)) {
        object->SetProp(QStringLiteral("u"), ViewText(view, qr->Expression(), qr->Text()));
    } else if (auto *check = dynamic_cast<TfrxCheckBoxView *>(&view)) {
        // Without a field or expression nothing is written and the template's own state stands.
        if (!check->DataField().isEmpty() || check->HasProp(u"Expression")) {
            const TfrxValue value =
                EvaluateExpression(check->HasProp(u"Expression")
                                       ? check->Prop(u"Expression")
                                       : QStringLiteral("%1.\"%2\"").arg(check->DataSetName(), check->DataField()),
                                   FContext);
            // Texts are compared without regard to case and outer spaces; one that is not in the
            // list, an empty one included, leaves the box unchecked.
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
            // At the end of the data set, or in an empty one, there is no current row to take a
            // picture from.
            const TField *field = data && !data->Eof() ? data->FindField(picture->DataField()) : nullptr;
            if (field && !field->IsNull())
                object->SetIntProp(QStringLiteral("ImageIndex"), FPrepared->AddCachedPicture(field->AsBytes()));
        }
    }
}
