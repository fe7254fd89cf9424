#pragma once

// The numbering page of the resident-card desk: one numbering (made on first use) read for
// today and a channel, edited in a numbering editor docked into a panel of the page.
#include <QWidget>

#include <memory>

class TdmMain;
class TFarePriceReductionNumbering;
class TframeFarePriceReductionNumberingEditor;

class TframeFarePriceReductionNumbering : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeFarePriceReductionNumbering)

public:
    explicit TframeFarePriceReductionNumbering(QWidget *aParent = nullptr, TdmMain *aModule = nullptr);
    ~TframeFarePriceReductionNumbering() override;

    // The channel's order of today in a new docked editor. The card and relief-ticket views
    // release the panels of earlier calls first, as the bus and stationary ones do.
    void SetCardView();
    void SetBusesView(int aId);
    void SetStationaryView();
    void SetReliefTicketView();
    // Frees every panel with its editor (the editor asks "Zapisać zmiany?" when moves are unsaved).
    void FreeFrames();

    TFarePriceReductionNumbering *Numbering() const { return fNumbering.get(); }
    // The editor of the panel shown; nullptr when none.
    TframeFarePriceReductionNumberingEditor *Editor() const;

private:
    void ShowView(int aOrderType, QWidget *&aPanel, const char *aName);

    TdmMain *FdmMain = nullptr;
    std::unique_ptr<TFarePriceReductionNumbering> fNumbering;
    QWidget *frameBuses = nullptr;
    QWidget *frameStationary = nullptr;
    QWidget *frameCard = nullptr;
    QWidget *frameReliefTicket = nullptr;
};
