#pragma once

// The list page frame: a column of category buttons on the left (the page's views and actions)
// and, on the right, a stack of sheets without tabs on which the page shows its lists.
#include <QWidget>

#include <functional>

class QStackedWidget;
class QVBoxLayout;
class TCategoryButtons;

class TframeBase : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBase)

public:
    static constexpr int CategoryButtonsWidth = 200;

    explicit TframeBase(QWidget *aParent = nullptr);
    ~TframeBase() override;

    TCategoryButtons *CategoryButtons() const { return catButtons; }
    QStackedWidget *PageControl() const { return pgctrlFrame; }
    QWidget *DefaultSheet() const { return tsheetBase; }
    // The sheet the page itself sits on (its parent).
    QWidget *ParentSheet() const { return parentWidget(); }

    QWidget *tsheetBase = nullptr;
    QWidget *tsheetBaseTreeView = nullptr;
    QWidget *tsheetBaseGlossary = nullptr;
    // A further sheet of a descendant page, after the others.
    QWidget *AddSheet(const QString &aObjectName);
    int ActiveCategoryOnStartup = 0;

    // A frame made by aMake on the sheet: owned by it, filling it, hidden.
    QWidget *CreateFrameInTabSheet(QWidget *aSheet, const std::function<QWidget *(QWidget *)> &aMake);
    // Runs the first enabled action of the start-up category and selects its button.
    void ExecuteFirstAction();

protected:
    // A panel across the whole page below the buttons and the sheets (a pager).
    void AddBottomPanel(QWidget *aPanel);

private:
    void ClearSelectedButton();

    TCategoryButtons *catButtons = nullptr;
    QStackedWidget *pgctrlFrame = nullptr;
    QVBoxLayout *FLayout = nullptr;
};
