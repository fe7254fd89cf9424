#pragma once

// The numbering editor: the reductions of one sales channel in their order, rearranged by drag
// and drop (a reduction dropped on an empty position swaps with it, on another reduction is
// inserted there, below the list goes to the end), the validity history of the selected
// reduction, the server's default order ("Domyślna numeracja") and the printout of the order.
// It edits a copy of a numbering inside an editor window docked into the numbering page, whose
// "Zapisz" saves the positions and "Anuluj" rebuilds the list from the numbering.
#include "ui/editors/BaseEditorFrame.h"

#include <QTreeWidget>

class QLabel;
class QPushButton;
class QTimer;
class QToolButton;
class TFarePriceReductionNumber;
class TFarePriceReductionNumbering;
class TframeFarePriceReductionNumberingEditor;

// The order list: starts a drag of the selected entry once the mouse has moved 3 pixels and takes
// drops on itself.
class TNumberingListView : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TNumberingListView)

public:
    explicit TNumberingListView(TframeFarePriceReductionNumberingEditor *aEditor, QWidget *aParent);

    // The type of what a drag of an entry carries.
    static QString MimeType();
    bool Dragging() const { return FDragging; }

protected:
    void mousePressEvent(QMouseEvent *aEvent) override;
    void mouseMoveEvent(QMouseEvent *aEvent) override;
    void dragEnterEvent(QDragEnterEvent *aEvent) override;
    void dragMoveEvent(QDragMoveEvent *aEvent) override;
    void dropEvent(QDropEvent *aEvent) override;

private:
    TframeFarePriceReductionNumberingEditor *FEditor;
    QPoint FPressPos;
    bool FPressed = false;
    bool FDragging = false;
};

class TframeFarePriceReductionNumberingEditor : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeFarePriceReductionNumberingEditor)

public:
    explicit TframeFarePriceReductionNumberingEditor(QWidget *aParent = nullptr);
    ~TframeFarePriceReductionNumberingEditor() override;

    // AParams: [docked] — True when the window is docked and its buttons are driven from here.
    void PrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly, const TVariantArray &AParams) override;
    void Clear() override;
    // Every reduction shown at list index i (empty positions counted) gets position i + 1 on the
    // numbering's channel, in all of its rows; rows not shown keep their positions.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override { return true; }

    // Lists the positions: aDefault False the stored ones, True the server's default order.
    void FillNumberingList(bool aDefault);
    // "Domyślna numeracja".
    void Button1Click();
    // Drops entry aSource on entry aTarget (-1: below the last entry).
    void DropEntry(int aSource, int aTarget);
    // Scrolls the list while an entry is dragged outside it.
    void TimerScrollTimer();
    void bitbtnPrintClick();
    // The window's "Zapisz" and "Anuluj" while docked.
    void SaveClick();
    void ReloadClick();
    // The window is going: asks "Zapisać zmiany?" while there is something to save.
    void EditorFormDestroy();
    // No question when the window goes (the program is closing).
    void DetachEditorForm() { FAskOnDestroy = false; }

    TFarePriceReductionNumbering *Numbering() const { return fDatabaseItem; }
    // The row an entry stands for; nullptr for an empty position.
    static TFarePriceReductionNumber *EntryRow(const QTreeWidgetItem *aEntry);
    QTreeWidget *NumberingList() const { return lvNumbering; }
    QTreeWidget *ReductionList() const { return lvReduction; }
    QTimer *ScrollTimer() const { return TimerScroll; }
    bool SaveEnabled() const;
    // The editor window's title, which heads the printout.
    QString PrintTitle() const;

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void HookEditorForm(bool aEnabled);
    void BaseEditorFormButtons(bool aEnabled);
    void lvNumberingSelectItem();
    void Renumber();
    QString EntryName(const TFarePriceReductionNumber &aRow, bool aDefault) const;

    TFarePriceReductionNumbering *fDatabaseItem = nullptr;
    bool fFrameDock = false;
    bool FAskOnDestroy = false;
    TNumberingListView *lvNumbering = nullptr;
    QTreeWidget *lvReduction = nullptr;
    QToolButton *bitbtnPrint = nullptr;
    QPushButton *Button1 = nullptr;
    QWidget *pLeft = nullptr;
    QTimer *TimerScroll = nullptr;
};
