#pragma once

#include <QPoint>
#include <QStringList>
#include <QWidget>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QToolButton;
class TReportPrintHelper;

// The report column chooser: the layout's columns left out (sorted by caption) and the ones shown
// in the order the user gives them (buttons, double clicks, dragging within the list). Each item
// keeps the index of its column in the helper's column lists as its data.
class TFrameReportColumns : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFrameReportColumns)

public:
    explicit TFrameReportColumns(QWidget *AOwner = nullptr);
    ~TFrameReportColumns() override;

    TReportPrintHelper *ReportPrintHelper() const { return FReportPrintHelper; }
    void SetReportPrintHelper(TReportPrintHelper *aValue) { FReportPrintHelper = aValue; }

    // Fills both lists from the helper's columns and shows AVisibleColumns (pure names one per
    // line, or "SHOW_ALL"). A name the report does not have (a column since removed from its
    // layout) is left out, and the user told which: "Pominięto kolumny, których nie ma w
    // raporcie: " and the names.
    void LoadColumns(const QString &AVisibleColumns);
    // The names the last loading left out.
    const QStringList &SkippedColumns() const { return FSkippedColumns; }
    // The pure names shown, in order, each line ending with CR LF.
    QString GetVisibleColumns() const;
    QStringList VisibleColumnList() const;
    QString GetVisibleColumnsFullName() const;
    // "name=caption" per shown column; CR written as "~~".
    QString GetVisibleColumnsForScheduler() const;
    QStringList GetVisibleColumnsForSchedulerAsList() const;
    bool IsReportColumnShow(const QString &AColumnName, bool AColumnNameIsPure) const;
    bool UseColumnVisible() const { return true; }

    void MoveColumnsRight();
    void MoveColumnsLeft();
    void MoveUp();
    void MoveDown();

    QLabel *lbl1 = nullptr;
    QLabel *lbl2 = nullptr;
    QListWidget *lstAvailableColumns = nullptr;
    QListWidget *lstShowColumns = nullptr;
    QToolButton *btnMoveColumnsLeft = nullptr;
    QToolButton *btnMoveColumnsRight = nullptr;
    QToolButton *btnUp = nullptr;
    QToolButton *btnDown = nullptr;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void FillColumnList();
    void ApplyVisibleColumns();
    // The available list refilled with every column not shown.
    void RefillAvailable();
    QListWidgetItem *NewItem(int aIndex) const;
    QString PureName(const QListWidgetItem *aItem) const;

    TReportPrintHelper *FReportPrintHelper = nullptr;
    QStringList FVisibleColumns;
    QStringList FSkippedColumns;
};
