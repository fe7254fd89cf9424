#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The column layouts of grid and tree lists in the user INI file (part of UserSettings). The list
// widgets live in the user-interface layer; these routines see them through the small interfaces
// below, which that layer implements. A control without an action has no section: pass
// std::nullopt as the action. Every error is swallowed.

// A control's place in its window: the names of its parents from the top-most down, its own name
// and its Tag.
struct TControlPath
{
    QStringList Parents;
    QString Name;
    int Tag = 0;
};

// "<action>/<parents...>/<name>[/<Tag>]"; empty without an action.
QString ControlSectionName(const TControlPath &AControl, const std::optional<QString> &AAction);
// "<parents...>/<name>[/<Tag>]/<suffix>"; empty without a suffix.
QString GridSectionName(const TControlPath &AGrid, const QString &ASuffix);

// A grid list: its columns in index order, each bound to a field (or not).
class IGridLayout
{
public:
    virtual ~IGridLayout() = default;
    virtual TControlPath ControlPath() const = 0;
    virtual int ColumnCount() const = 0;
    // Empty for a column bound to no field.
    virtual QString ColumnFieldName(int AIndex) const = 0;
    virtual int ColumnWidth(int AIndex) const = 0;
    virtual void SetColumnWidth(int AIndex, int AWidth) = 0;
    virtual bool ColumnVisible(int AIndex) const = 0;
    virtual void SetColumnVisible(int AIndex, bool AVisible) = 0;
    // Moves a column as an item of a list: the columns between shift by one.
    virtual void MoveColumn(int AFrom, int ATo) = 0;
    // Around a layout read: the grid's data set (when it has one whose controls are not disabled)
    // disables its controls, and afterwards moves to its first record when open and enables them.
    virtual void BeginLayoutRead() {}
    virtual void EndLayoutRead() {}
};

// The grid-with-search frame, which applies a sort read from the layout.
class IGridLayoutFrame
{
public:
    virtual ~IGridLayoutFrame() = default;
    virtual bool NoSortData() const = 0;
    // Sorts by the grid column AColumn: column description, the frame's sort or (when the column or
    // the direction differs from its last one) its custom sort, the field's sort mark, SortedDesc.
    virtual void ApplyLayoutSort(int AColumn, bool ADescending) = 0;
};

// A tree list: columns with captions and display positions, and the tree's sort.
class ITreeLayout
{
public:
    virtual ~ITreeLayout() = default;
    virtual TControlPath ControlPath() const = 0;
    virtual bool HasNodes() const = 0;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnCaption(int AIndex) const = 0;
    virtual int ColumnPosition(int AIndex) const = 0;
    // Moves the column to that display position; the others shift.
    virtual void SetColumnPosition(int AIndex, int APosition) = 0;
    virtual int ColumnWidth(int AIndex) const = 0;
    virtual void SetColumnWidth(int AIndex, int AWidth) = 0;
    virtual int SortColumn() const = 0;    // index, -1 when none
    virtual int SortDirection() const = 0; // 1 descending, 0 ascending
    virtual void SetSortColumn(int AIndex) = 0;
    virtual void SetSortDirection(int ADirection) = 0;
    virtual void SortTree() = 0;
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // The first visible node becomes the focused and selected one.
    virtual void FocusFirstVisibleNode() = 0;
    // The tree frame's column information: its record count and a column's sort mark (2 descending,
    // 1 ascending).
    virtual int ColumnInfoCount() const = 0;
    virtual void SetColumnInfoSorted(int AIndex, int ASorted) = 0;
};

// Writes the layout; without AForce only when the section already exists.
void WriteGridLayout(IGridLayout &AGrid, int ASortColumn, bool ASortDesc, const QString &ASectionSuffix, bool AForce,
                     const std::optional<QString> &AAction);
// Places, sizes and shows the columns as saved and, with AFrame, applies the saved sort.
void ReadGridLayout(IGridLayout &AGrid, IGridLayoutFrame *AFrame, const std::optional<QString> &AAction,
                    const QString &ASectionSuffix);
// Only the placement, and only when the section exists; True when it did.
bool ReadGridColumns(IGridLayout &AGrid, const std::optional<QString> &AAction, const QString &ASectionSuffix);
void WriteTreeLayout(ITreeLayout &ATree, const std::optional<QString> &AAction);
void ReadTreeLayout(ITreeLayout &ATree, const std::optional<QString> &AAction);
