#pragma once

#include <QString>
#include <QTreeWidget>

#include <memory>

class TClientDataSet;

// One person of the applicant dialog's lists.
class TGridItem
{
public:
    int Driver_ID = 0;
    int DriverType_ID = 0;
    QString FirstName;
    QString LastName;
    QString PESEL;
    QString EMail;
    bool Selected = false;     // the person the dialog was opened for: bold
    bool Deleted = false;      // to be detached: struck out in red
    bool Added = false;        // attached while the dialog is open
    bool NewApplicant = false; // the resident a new applicant is being made from

    // Copies the person and clears Deleted and Selected; Added and NewApplicant stay.
    void Assign(const TGridItem &Source);
    // The current row of a list of persons (Driver_ID, DriverType_ID, FirstName, LastName, PESEL,
    // Email).
    static TGridItem FromRow(const TClientDataSet &aRow);
};

// A list of the dialog: the columns "Imię", "Nazwisko", "PESEL" and "e-mail", one node per
// person, each node owning its item; "Brak wpisów" when empty.
class TApplicantTree final : public QTreeWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TApplicantTree)

public:
    explicit TApplicantTree(QWidget *aParent = nullptr);

    // A new last node for a copy of aItem, painted as its flags say.
    QTreeWidgetItem *AddItem(const TGridItem &aItem);
    static TGridItem &Item(QTreeWidgetItem &aNode);
    // The selected node's item; nullptr when none is selected.
    TGridItem *SelectedItem() const;
    QTreeWidgetItem *SelectedNode() const;
    QTreeWidgetItem *FindNode(int aDriverId) const;
    // Paints the node again after its item's flags changed.
    static void Repaint(QTreeWidgetItem &aNode);

protected:
    void paintEvent(QPaintEvent *aEvent) override;
};
