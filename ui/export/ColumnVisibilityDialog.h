#pragma once

// "Widoczność kolumn": the user ticks the columns a list shows. Works on the hidden flags of any
// QHeaderView (a grid's horizontal header, a tree's header).
//
// For the grid's column-visibility button, one call:
//     if (EditColumnVisibility(*view->horizontalHeader(), this))
//         SaveGrid(false);
#include <QDialog>

#include <functional>

class QCheckBox;
class QHeaderView;
class QListWidget;

class TfrmGridWithSearchColVisibility final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmGridWithSearchColVisibility)

public:
    explicit TfrmGridWithSearchColVisibility(QWidget *aParent = nullptr);

    // One entry per column in the order the user sees them: the column's title, ticked when the
    // column is shown.
    QListWidget *Columns() const { return FColumns; }
    QHeaderView *DBGrid() const { return FDBGrid; }
    void SetDBGrid(QHeaderView *aHeader);
    // Shows the ticked columns and hides the others; every shown column gets the width 150.
    void ApplyToGrid() const;

private:
    void SelectAllClicked(bool aChecked);

    QCheckBox *FSelectAll;
    QListWidget *FColumns;
    QHeaderView *FDBGrid = nullptr;
};

// The column-visibility button: the dialog over aHeader; on "OK" the choice is applied and the
// answer is true (the caller then saves the layout), otherwise nothing changes.
bool EditColumnVisibility(QHeaderView &aHeader, QWidget *aParent = nullptr);

// Runs the dialog modally and answers its result. Tests install one that ticks and answers
// instead; returns the one it replaces.
using TColumnVisibilityRunner = std::function<int(TfrmGridWithSearchColVisibility &aDialog)>;
TColumnVisibilityRunner SetColumnVisibilityRunner(TColumnVisibilityRunner aRunner);
