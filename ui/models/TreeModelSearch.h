#pragma once

// The search of a list over its item model: a walk through every loaded row in the order the user
// reads them (a row, then its children, then the next row), the find-next step that wraps around
// once, and the test a row's text must pass. Written over QAbstractItemModel so that any list view
// (tree or flat) can walk its rows with it.
#include "platform/datetime/DateTime.h"

#include <QModelIndex>
#include <QString>

#include <functional>

class QAbstractItemModel;

// Calls aVisit for every row of aModel in reading order (column 0 indexes). Rows still to be
// loaded are not visited.
void ForEachRow(const QAbstractItemModel &aModel, const std::function<void(const QModelIndex &aRow)> &aVisit);
// The row after aRow in reading order; invalid after the last.
QModelIndex NextRow(const QAbstractItemModel &aModel, const QModelIndex &aRow);
// The row before aRow in reading order; invalid before the first.
QModelIndex PriorRow(const QAbstractItemModel &aModel, const QModelIndex &aRow);
// The last row in reading order; invalid for an empty model.
QModelIndex LastRow(const QAbstractItemModel &aModel);
// Find next: the first row after aStart accepted by aMatch, wrapping to the first row after the
// last and ending with aStart itself (from the first row when aStart is invalid). One pass: an
// invalid index when no row matches.
QModelIndex FindNextRow(const QAbstractItemModel &aModel, const QModelIndex &aStart,
                        const std::function<bool(const QModelIndex &aRow)> &aMatch);

// The date a search keeps rows from: rows whose text ends in an earlier date are hidden.
struct TSearchDateFilter
{
    bool Active = false;
    TDateTime From;
};

// Whether a row whose searchable text is aRowText passes a search for aSearchText.
// With the date filter active and a non-empty row text, the row text must end in a date written
// in the program's short date format (as long as that format) on or after the filter's date; a
// text without such a date fails (the row is hidden, no error). The date, and the one separator
// before it when there is one, are then cut off the text before it is searched.
// A blank search text passes; otherwise aSearchText (not trimmed) must occur in the text, case
// ignored.
bool RowPassesSearch(QString aRowText, const QString &aSearchText, const TSearchDateFilter &aDate = {});
