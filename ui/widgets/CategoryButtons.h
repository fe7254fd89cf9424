#pragma once

#include <QColor>
#include <QPointer>
#include <QScrollArea>
#include <QString>

#include <vector>

class QAction;
class QButtonGroup;
class QAbstractButton;
class QPushButton;
class QVBoxLayout;

// A column of coloured categories, each a caption over one button per action: the side panel of
// the list pages. A button runs its action and stays selected (one selected button in the whole
// panel), so that a page can run the selected view again.
class TCategoryButtons final : public QScrollArea
{
    Q_OBJECT
    Q_DISABLE_COPY(TCategoryButtons)

public:
    static constexpr int ColumnWidth = 220;

    explicit TCategoryButtons(QWidget *aParent = nullptr);

    // Removes every category and button.
    void Clear();
    // A new category at the end; answers its index.
    int AddCategory(const QString &aCaption, const QColor &aColour);
    // A button for aAction at the end of the category; it shows the action's caption and runs it.
    QPushButton *AddButton(int aCategory, QAction *aAction);

    int CategoryCount() const { return static_cast<int>(FCategories.size()); }
    QString CategoryCaption(int aCategory) const;
    QColor CategoryColour(int aCategory) const;
    // The actions of a category's buttons, in order.
    std::vector<QAction *> CategoryActions(int aCategory) const;

    // The selected button's action; nullptr when none is selected.
    QAction *SelectedAction() const;
    // Selects the button of aAction (nothing when it has none) without running it.
    void SelectAction(const QAction *aAction);
    // Selects the first button of the first category; nothing without one.
    void SelectFirst();

private:
    struct TCategory
    {
        QString Caption;
        QColor Colour;
        QWidget *Panel = nullptr;
        QVBoxLayout *Buttons = nullptr;
        std::vector<QPointer<QPushButton>> ButtonList;
    };

    QWidget *FContent;
    QVBoxLayout *FLayout;
    QButtonGroup *FGroup;
    std::vector<TCategory> FCategories;
};
