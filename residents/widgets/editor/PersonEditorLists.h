#pragma once

// What the person editor's report lists share: their look (whole rows, grid lines, no sorting by
// the headers), their toolbar buttons and the item each row carries.
#include <QString>
#include <QStringList>
#include <QTreeWidgetItem>
#include <QVariant>

class QToolButton;
class QTreeWidget;

// A tool button of a list's toolbar with a glyph of the list frames and a hint.
QToolButton *PersonEditorToolButton(const char *aName, int aImage, const QString &aHint = QString());
// Report style with these columns: whole rows, one selected at a time, grid lines, no sorting.
void SetUpReportList(QTreeWidget *aList, const QStringList &aColumns);
// Whether the list's current row is selected.
bool ReportListRowSelected(const QTreeWidget *aList);

// The item a row shows (not owned by the row).
inline constexpr int ReportRowItemRole = Qt::UserRole + 1;
template <class T> T *ReportRowItem(const QTreeWidgetItem *aRow)
{
    return aRow ? static_cast<T *>(aRow->data(0, ReportRowItemRole).value<void *>()) : nullptr;
}
template <class T> void SetReportRowItem(QTreeWidgetItem *aRow, T *aItem)
{
    aRow->setData(0, ReportRowItemRole, QVariant::fromValue(static_cast<void *>(aItem)));
}
