#pragma once

#include <QFrame>

#include <functional>

class QLineEdit;
class QToolButton;
class TframeGridWithSearch;

// The place search box laid over a place list before it is read: the user types part of a place's
// name or postal code, and the search runs on the list it drives (not owned). It hides itself once
// the search ran, and refuses a search of fewer than two characters.
class TframePlaceSearchaddon final : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePlaceSearchaddon)

public:
    explicit TframePlaceSearchaddon(QWidget *aParent = nullptr);

    TframeGridWithSearch *GridWithSearch() const { return FGridWithSearch; }
    void SetGridWithSearch(TframeGridWithSearch *aGrid) { FGridWithSearch = aGrid; }
    // Runs after each search, also after a failed one; its argument is the search button.
    std::function<void(QObject *Sender)> OnAfterSearch;

    QLineEdit *SearchEdit() const { return edSearch; }
    QToolButton *SearchButton() const { return bitbtnSearch; }
    void SetSearchText(const QString &aText);
    // Covers aHost's whole client area, in front of what it holds, and follows its size. Over a
    // pick list's list, its pager and buttons stay in reach.
    void PlaceOver(QWidget *aHost);

    void bitbtnSearchClick();

protected:
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    bool TooShort();

    TframeGridWithSearch *FGridWithSearch = nullptr;
    QLineEdit *edSearch;
    QToolButton *bitbtnSearch;
};
