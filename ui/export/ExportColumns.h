#pragma once

// The columns of a list as its CSV file and its printout see them. Grid and tree lists both
// describe their columns this way, so that one writer and one renderer serve any item model.
#include <QList>
#include <QString>

#include <functional>

class QHeaderView;

struct TExportColumn
{
    int Column = 0; // the model's column
    QString Title;
    // A float column the list shows with two decimals ("%2.2"): a spreadsheet must read its short
    // values as numbers, so the CSV writer never keeps them as text.
    bool TwoDecimals = false;
};

// A grid leaves out of its file and its printout what the user narrowed to 21 pixels (Shift+Left)
// and what is hidden.
inline constexpr int GridExportMinimumWidth = 22;

// The columns of aHeader in the order the user sees them, each at least aMinimumWidth pixels wide
// and not hidden, titled with the model's header text. aTwoDecimals, when given, tells which model
// columns are two-decimal floats.
QList<TExportColumn> ExportColumns(const QHeaderView &aHeader, int aMinimumWidth = GridExportMinimumWidth,
                                   const std::function<bool(int aColumn)> &aTwoDecimals = {});
