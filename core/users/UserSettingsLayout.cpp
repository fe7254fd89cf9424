/*
 * Saves and restores the column layout of grids and trees in the user's ini file, one section per
 * control. Writers erase the section and write position, width and visibility lines for each named
 * column, then two sort lines. Readers turn those lines back into an ordered list of names, look
 * each one up in the control and place it from the left, and apply the sorting last. Grids are
 * keyed by field name, trees by caption. Exceptions raised inside the guarded parts are logged and
 * dropped, so the caller carries on.
 */
#include "core/users/UserSettingsLayout.h"

#include "core/config/LocalConfigLog.h"
#include "core/users/UserSettings.h"
#include "platform/inifile/MemIniFile.h"
#include "platform/strings/StrUtils.h"

#include <functional>

namespace {

const QString PositionPrefix = QStringLiteral("Position-");
const QString WidthPrefix = QStringLiteral("Width-");
const QString VisiblePrefix = QStringLiteral("Visible-");
// Holds a field name in a grid's section but a column position in a tree's, so the two kinds of
// section are not interchangeable.
const QString SortPositionKey = QStringLiteral("SortPosition");
const QString SortDirectionKey = QStringLiteral("SortDirection");
// A column narrower than this cannot be grabbed again; one the file does not place is kept
// narrower than the widest allowed.
constexpr int MinPlacedWidth = 21;
constexpr int MaxUnplacedWidth = 200;

// Parents "Main" and "Panel" with name "Grid" and tag 5 give "Main/Panel/Grid/5"; tag 0 adds
// nothing. The text is part of the section name, so changing its form would cut users off from the
// layouts they have saved.
QString PathText(const TControlPath &aPath)
{
    QStringList parts = aPath.Parents;
    parts.append(aPath.Name);
    QString text = parts.join(QLatin1Char('/'));
    if (aPath.Tag != 0)
        text += QLatin1Char('/') + QString::number(aPath.Tag);
    return text;
}

// The value of the first "name=value" line of that name (ignoring case).
std::optional<QString> ValueOf(const QStringList &aLines, const QString &aName)
{
    for (const QString &line : aLines) {
        // The first '=' splits the line, so a value may itself contain one.
        const qsizetype p = line.indexOf(QLatin1Char('='));
        if (p >= 0 && QStringView(line).left(p).compare(aName, Qt::CaseInsensitive) == 0)
            return line.mid(p + 1);
    }
    return std::nullopt;
}

// The saved names in position order: for n = 0, 1, ... the name of the first "Position-<name>"
// line whose value is n, up to the first missing position.
QStringList PlacementOrder(const QStringList &aLines)
{
    QStringList names;
    // With B at 0, A at 1 and C at 3 the result is B, A: nothing has position 2, so C is not
    // reached. Each round needs a line with its own number, which is what ends the loop.
    for (int n = 0;; ++n) {
        const QString wanted = QString::number(n);
        bool found = false;
        for (const QString &line : aLines) {
            const qsizetype p = line.indexOf(QLatin1Char('='));
            if (p >= 0 && line.startsWith(PositionPrefix, Qt::CaseInsensitive) && line.mid(p + 1) == wanted) {
                // The prefix holds no '=', so p is never inside it and the length cannot be
                // negative: "Position-Name=0" gives 13 - 9 = 4 characters.
                names.append(line.mid(PositionPrefix.size(), p - PositionPrefix.size()));
                found = true;
                break;
            }
        }
        if (!found)
            return names;
    }
}

// A suffix takes precedence and the action is then ignored. With neither, the name is empty and
// the callers do nothing.
QString GridSection(const IGridLayout &aGrid, const std::optional<QString> &aAction, const QString &aSuffix)
{
    return aSuffix.isEmpty() ? ControlSectionName(aGrid.ControlPath(), aAction)
                             : GridSectionName(aGrid.ControlPath(), aSuffix);
}

int FindGridColumn(const IGridLayout &aGrid, const QString &aFieldName)
{
    for (int i = 0; i < aGrid.ColumnCount(); ++i) {
        if (SameText(aGrid.ColumnFieldName(i), aFieldName))
            return i;
    }
    return -1;
}

int FindTreeColumn(const ITreeLayout &aTree, const QString &aCaption)
{
    for (int i = 0; i < aTree.ColumnCount(); ++i) {
        if (SameText(aTree.ColumnCaption(i), aCaption))
            return i;
    }
    return -1;
}

// Indexes below placed are already final. For columns A, B, C and the saved order C, A, C goes to
// index 0 and A to index 1, and the last loop deals with index 2. Moving changes indexes, so each
// field is looked up again just before its move.
void PlaceGridColumns(IGridLayout &aGrid, const QStringList &aLines)
{
    int placed = 0;
    for (const QString &field : PlacementOrder(aLines)) {
        // A saved field the grid no longer has does not advance placed, so the columns after it
        // close up.
        const int column = FindGridColumn(aGrid, field);
        if (column < 0)
            continue;
        // A missing or unreadable width falls back to the column's present width.
        const int width =
            StrToIntDef(ValueOf(aLines, WidthPrefix + field).value_or(QString()), aGrid.ColumnWidth(column));
        aGrid.SetColumnWidth(column, width);
        // A missing line compares unequal to "0", so the column is shown.
        aGrid.SetColumnVisible(column, ValueOf(aLines, VisiblePrefix + field) != QStringLiteral("0"));
        aGrid.MoveColumn(column, placed);
        // The column now sits at index placed, no longer at column; a saved width of 5 ends up as
        // 21.
        if (aGrid.ColumnWidth(placed) < MinPlacedWidth)
            aGrid.SetColumnWidth(placed, MinPlacedWidth);
        ++placed;
    }
    // With no saved lines placed is still 0, and the limit applies to the whole grid.
    for (int i = placed; i < aGrid.ColumnCount(); ++i) {
        if (aGrid.ColumnWidth(i) > MaxUnplacedWidth)
            aGrid.SetColumnWidth(i, MaxUnplacedWidth);
    }
}

// Runs a layout routine; a layout that cannot be read or written is left as it is.
void Guarded(const char *aWhat, const std::function<void()> &aRoutine)
{
    // Whatever the routine did before it threw stays done. Exceptions of other types pass through.
    try {
        aRoutine();
    } catch (const Exception &e) {
        qCWarning(lcConfig) << aWhat << e.Message();
    } catch (const std::exception &e) {
        qCWarning(lcConfig) << aWhat << e.what();
    }
}

} // namespace

// No action means no name, and so no saved layout. An action that is set but empty still gives a
// name, one that starts with '/'.
QString ControlSectionName(const TControlPath &AControl, const std::optional<QString> &AAction)
{
    if (!AAction)
        return QString();
    return *AAction + QLatin1Char('/') + PathText(AControl);
}

// Holds no action, so a grid with a suffix shares one layout among all actions.
QString GridSectionName(const TControlPath &AGrid, const QString &ASuffix)
{
    if (ASuffix.isEmpty())
        return QString();
    return PathText(AGrid) + QLatin1Char('/') + ASuffix;
}

void WriteGridLayout(IGridLayout &AGrid, int ASortColumn, bool ASortDesc, const QString &ASectionSuffix, bool AForce,
                     const std::optional<QString> &AAction)
{
    Guarded("A grid layout could not be written:", [&] {
        const QString section = GridSection(AGrid, AAction, ASectionSuffix);
        if (section.isEmpty())
            return;
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        // Without AForce only a layout that was saved before is updated; AForce is what creates
        // the first one.
        if (!ini || (!AForce && !ini->SectionExists(section)))
            return;
        // Lines of columns that no longer exist must go: PlacementOrder takes the first line with
        // a given number, so a stale one could displace a current column.
        ini->EraseSection(section);
        for (int i = 0; i < AGrid.ColumnCount(); ++i) {
            const QString field = AGrid.ColumnFieldName(i);
            if (field.isEmpty())
                continue;
            ini->WriteInteger(section, PositionPrefix + field, i);
            // A width of 0 or less is left out, so a reader keeps the width the grid has by then.
            if (AGrid.ColumnWidth(i) > 0)
                ini->WriteInteger(section, WidthPrefix + field, AGrid.ColumnWidth(i));
            ini->WriteBool(section, VisiblePrefix + field, AGrid.ColumnVisible(i));
        }
        const bool sorted = ASortColumn >= 0 && ASortColumn < AGrid.ColumnCount();
        ini->WriteString(section, SortPositionKey, sorted ? AGrid.ColumnFieldName(ASortColumn) : QString());
        ini->WriteInteger(section, SortDirectionKey, sorted && ASortDesc ? 1 : 0);
        // TMemIniFile keeps changes in memory until this call, so an exception before it leaves
        // the file as it was.
        ini->UpdateFile();
    });
}

void ReadGridLayout(IGridLayout &AGrid, IGridLayoutFrame *AFrame, const std::optional<QString> &AAction,
                    const QString &ASectionSuffix)
{
    const QString section = GridSection(AGrid, AAction, ASectionSuffix);
    if (section.isEmpty())
        return;
    // Comes after the early return and outside the guard, as EndLayoutRead does, so the two calls
    // stay paired even when reading fails.
    AGrid.BeginLayoutRead();
    Guarded("A grid layout could not be read:", [&] {
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        if (!ini)
            return;
        const QStringList lines = ini->ReadSectionValues(section);
        PlaceGridColumns(AGrid, lines);
        if (!AFrame || AFrame->NoSortData())
            return;
        // Looked up only after the columns are placed, because the moves change the indexes that
        // ApplyLayoutSort is given.
        const int column = FindGridColumn(AGrid, ValueOf(lines, SortPositionKey).value_or(QString()));
        if (column >= 0)
            AFrame->ApplyLayoutSort(column, ValueOf(lines, SortDirectionKey) == QStringLiteral("1"));
    });
    AGrid.EndLayoutRead();
}

// Restores the columns but not the sorting. The result tells whether a saved section was found,
// and stays true if placing the columns then fails.
bool ReadGridColumns(IGridLayout &AGrid, const std::optional<QString> &AAction, const QString &ASectionSuffix)
{
    bool exists = false;
    Guarded("A grid layout could not be read:", [&] {
        const QString section = GridSection(AGrid, AAction, ASectionSuffix);
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        if (section.isEmpty() || !ini || !ini->SectionExists(section))
            return;
        exists = true;
        PlaceGridColumns(AGrid, ini->ReadSectionValues(section));
    });
    return exists;
}

void WriteTreeLayout(ITreeLayout &ATree, const std::optional<QString> &AAction)
{
    Guarded("A tree layout could not be written:", [&] {
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        // A tree without nodes leaves its saved layout untouched.
        if (!ini || !ATree.HasNodes())
            return;
        const QString section = ControlSectionName(ATree.ControlPath(), AAction);
        if (section.isEmpty())
            return;
        ini->EraseSection(section);
        for (int i = 0; i < ATree.ColumnCount(); ++i) {
            const QString caption = ATree.ColumnCaption(i);
            if (caption.isEmpty())
                continue;
            // A tree column keeps its index when it is moved, so the position is asked for
            // separately instead of using i.
            ini->WriteInteger(section, PositionPrefix + caption, ATree.ColumnPosition(i));
            if (ATree.ColumnWidth(i) > 0)
                ini->WriteInteger(section, WidthPrefix + caption, ATree.ColumnWidth(i));
            ini->WriteBool(section, VisiblePrefix + caption, ATree.ColumnWidth(i) > 0);
        }
        const int sortColumn = ATree.SortColumn();
        const bool sorted = sortColumn >= 0 && sortColumn < ATree.ColumnCount();
        // The reader takes -1 as "not sorted".
        ini->WriteInteger(section, SortPositionKey, sorted ? ATree.ColumnPosition(sortColumn) : -1);
        ini->WriteInteger(section, SortDirectionKey, sorted ? ATree.SortDirection() : 0);
        ini->UpdateFile();
    });
}

void ReadTreeLayout(ITreeLayout &ATree, const std::optional<QString> &AAction)
{
    const QString section = ControlSectionName(ATree.ControlPath(), AAction);
    if (section.isEmpty())
        return;
    ATree.BeginUpdate();
    Guarded("A tree layout could not be read:", [&] {
        const std::unique_ptr<TMemIniFile> ini = OpenUserIniFile(false);
        if (!ini)
            return;
        const QStringList lines = ini->ReadSectionValues(section);
        int placed = 0;
        for (const QString &caption : PlacementOrder(lines)) {
            const int column = FindTreeColumn(ATree, caption);
            if (column < 0)
                continue;
            // Only the position changes here; column remains the right index for the width set
            // below.
            ATree.SetColumnPosition(column, placed);
            // A tree column is hidden by a width of 0.
            const bool hidden = ValueOf(lines, VisiblePrefix + caption) == QStringLiteral("0");
            ATree.SetColumnWidth(column, hidden ? 0
                                                : StrToIntDef(ValueOf(lines, WidthPrefix + caption).value_or(QString()),
                                                              ATree.ColumnWidth(column)));
            ++placed;
        }
        // Columns a saved layout does not mention are kept narrow; with nothing saved for the tree
        // every column keeps the width its list gave it.
        for (int i = 0; i < ATree.ColumnCount() && !lines.isEmpty(); ++i) {
            if (ATree.ColumnPosition(i) >= placed && ATree.ColumnWidth(i) > MaxUnplacedWidth)
                ATree.SetColumnWidth(i, MaxUnplacedWidth);
        }
        // Compared with the positions as they stand after placing, so this has to follow the loops
        // above.
        const int sortPosition = StrToIntDef(ValueOf(lines, SortPositionKey).value_or(QString()), -1);
        for (int i = 0; i < ATree.ColumnCount(); ++i) {
            if (sortPosition < 0 || ATree.ColumnPosition(i) != sortPosition)
                continue;
            const int direction =
                StrToIntDef(ValueOf(lines, SortDirectionKey).value_or(QString()), ATree.SortDirection());
            ATree.SetSortColumn(i);
            ATree.SetSortDirection(direction);
            ATree.SortTree();
            // The info entry is touched only when there is one per column, which makes i a valid
            // index. Direction 1 becomes 2 there, and any other direction becomes 1.
            if (ATree.ColumnInfoCount() == ATree.ColumnCount())
                ATree.SetColumnInfoSorted(i, direction == 1 ? 2 : 1);
            break;
        }
        ATree.FocusFirstVisibleNode();
    });
    // Outside the guard, so updating is switched on again after a failed read too.
    ATree.EndUpdate();
}
