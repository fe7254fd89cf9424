#pragma once

// How the companies page reads its rows: the column texts of its modes ("Name=Nazwa|250||L|1":
// field, caption, then width, format, alignment, sort flag and sort type), and the tree built
// from a data set of companies with their branches and cash desks.
#include "platform/datetime/DateTime.h"
#include "ui/models/TreeModel.h"

#include <QStringList>

class TClientDataSet;

// One column text as a column description. A missing, empty or non-numeric width is 100.
TColumnInfo CompanyColumnInfo(const QString &aSpec);
// The descriptions of a mode's column texts: only the first column with a sort segment sorts.
TArrayOfColumnInfo CompanyColumns(const QStringList &aSpecs);

// The column texts of the modes.
QStringList CompanyTypeColumnSpecs(int aType); // the paged companies of one type
QStringList GovOfficeColumnSpecs();            // the paged government offices
QStringList OfficeType2ColumnSpecs();
QStringList AnotherCompanyColumnSpecs();
QStringList DiagnosticColumnSpecs();
QStringList OSKColumnSpecs();
QStringList ParkingColumnSpecs();

// What building the tree did.
struct TCompanyTreeFill
{
    int Nodes = 0;
    int Orphans = 0; // rows whose parent is not among the rows: not shown
};

// The model emptied and filled from aData: the rows with neither a parent ("Parent_ID") nor a
// master company ("CompanyMaster_ID") at the top in data-set order, then the branches under the
// node of their parent in two passes (a row listed before its parent finds it in the second, and
// takes its parent's Parent_ID as its own). A top-level node is Suspended when its suspension
// started by aNow and has not ended by then. The model shows aColumns (set by the caller). The
// data set's cursor ends on its last record.
TCompanyTreeFill FillCompanyTree(TTreeModel &aModel, TClientDataSet &aData, const TArrayOfColumnInfo &aColumns,
                                 TDateTime aNow);

// Below zero when aLeft sorts before aRight: integers (sort type 1, 0 for a non-number), floating
// point numbers (2) or texts without regard to case (0).
int CompareCompanyTexts(const QString &aLeft, const QString &aRight, int aSortType);
