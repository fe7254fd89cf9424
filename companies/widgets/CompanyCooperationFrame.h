#pragma once

#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QWidget>

#include <functional>

class QTableWidget;
class QToolButton;
class TCompany;
class TCompanyTicketExchange;
class TDatabaseItem;

// The text a cooperation's cell shows in column aColumn (0 to 10): number, cooperator, the
// agreement's dates, commission (a percentage "12%" or an amount with the locale's decimal
// separator), settlement, accepted cards, "tak"/"nie" switches, the unsigned-invoice date.
QString CooperationCellText(const TCompanyTicketExchange &aEntry, int aColumn);
Qt::Alignment CooperationCellAlignment(int aColumn);

// The grid's header: word-wrapped captions over a gradient.
class TCooperationHeader final : public QHeaderView
{
    Q_OBJECT

public:
    static constexpr int HeaderHeight = 44;
    explicit TCooperationHeader(QWidget *aParent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintSection(QPainter *aPainter, const QRect &aRect, int aSection) const override;
};

// The grid's cells: one line with an end ellipsis 4 pixels inside the cell; the selected row over
// a gradient of the highlight colour.
class TCooperationDelegate final : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *aPainter, const QStyleOptionViewItem &aOption, const QModelIndex &aIndex) const override;
};

// The company's ticket-exchange cooperations with other companies: a grid of the live entries and
// the buttons that add, show, edit and delete them. Entries are edited in memory through their own
// windows; a saved entry deleted is marked and moved behind the live ones, an unsaved one goes.
class TframeCompanyCooperation final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCompanyCooperation)

public:
    static constexpr int ColumnCount = 11;

    explicit TframeCompanyCooperation(QWidget *aParent = nullptr);

    // Shows aCompany's cooperations (none without a company).
    void Prepare(TCompany *aCompany, bool aReadOnly);
    // Refills the grid; aSelect (when given) gets its row selected.
    void Refresh(const TDatabaseItem *aSelect = nullptr);
    void UpdateButtons();

    void AddCooperation();
    void EditCooperation();
    void ShowCooperation();
    void DeleteCooperation();

    QTableWidget *Grid() const { return sgOther; }
    // Called after every change of the company's cooperations.
    std::function<void(QObject *aSender)> OnChanged;

private:
    // The entry of the current row; nullptr when the row shows none.
    TCompanyTicketExchange *CurrentEntry() const;
    int EntryCount() const;
    void Changed();

    QTableWidget *sgOther;
    QToolButton *btnShowCooperation;
    QToolButton *btnAddCooperation;
    QToolButton *btnDelCooperation;
    QToolButton *btnEditCooperation;
    TCompany *fCompany = nullptr;
    bool fReadOnly = false;
    // The cooperation's windows are registered by whoever provides them.
    bool fHasWindows = false;
};
