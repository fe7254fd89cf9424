#pragma once

#include <QModelIndex>
#include <QObject>
#include <QPointer>
#include <QTreeView>

#include <functional>

class QAbstractItemDelegate;

// Draws a check box (or radio button) in every cell of a tree's check-box columns whose text
// reads as a Boolean, and reports a toggle by mouse or Space; the host changes the value.
// A column is a check-box column when its header Tag (ColumnTagRole) is 1 or more; Tag 2 draws
// radio buttons. A column whose header says it takes no clicks (ColumnAllowClickRole false)
// shows disabled boxes and reports no clicks.
class TCheckBoxDecorator final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(TCheckBoxDecorator)

public:
    static constexpr int ColumnTagRole = Qt::UserRole + 0x7C1;
    static constexpr int ColumnAllowClickRole = Qt::UserRole + 0x7C2;

    // aNode: the cell's index in column 0; aColumn: the check-box column.
    using TToggleCheckBoxEvent = std::function<void(QTreeView *Sender, const QModelIndex &aNode, int aColumn)>;

    explicit TCheckBoxDecorator(QObject *aOwner = nullptr);
    ~TCheckBoxDecorator() override;

    QTreeView *TreeView() const { return FTreeView; }
    // Gives the previous tree its own painting and input back and takes over the new one's.
    void SetTreeView(QTreeView *aTreeView);
    TToggleCheckBoxEvent OnToggleCheckBox;

    // Whether aText reads as a Boolean ("True", "False" in any case, or a number), and its value.
    static bool TryStrToBool(const QString &aText, bool &aValue);
    bool IsCheckBoxColumn(int aColumn) const;
    // The box of a cell, centred in it; empty for a cell that shows none.
    QRect CheckBoxRect(const QModelIndex &aIndex) const;
    bool Checking() const { return FChecking; }

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    friend class TCheckBoxDelegate;
    void Release();
    bool ColumnAllowsClick(int aColumn) const;
    bool OnCheckBox(const QModelIndex &aIndex, QPoint aPos) const;
    void Repaint(const QModelIndex &aIndex);

    QPointer<QTreeView> FTreeView;
    QPointer<QAbstractItemDelegate> FSavedDelegate;
    QPointer<QAbstractItemDelegate> FDelegate;
    bool FChecking = false;
    QPersistentModelIndex FHitIndex; // the cell last under the mouse
    bool FHitOnCheckBox = false;
    QPersistentModelIndex FPressIndex; // the cell whose box the press began on
};
