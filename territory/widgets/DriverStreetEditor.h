#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TDriverStreet;
class TDriverStreetBuilding;
class TPlace;
class TScreenRegistry;

// The street editor: the place the street lies in (typed, or chosen from the place list), its name
// and, while parameter set 560 uses the building dictionary, its building numbers. The numbers are
// changed in the street's own list as the clerk edits them; the place and the name are copied on
// saving.
class TDriverStreetEditorFrame : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TDriverStreetEditorFrame)

public:
    explicit TDriverStreetEditorFrame(QWidget *aParent = nullptr);
    ~TDriverStreetEditorFrame() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;

    // What the "Dodanie..." dialog's OK does with its lines: each trimmed and upper-cased; blank
    // lines and numbers the list holds already are skipped, the others appended as new buildings.
    void AddNumbers(const QString &aLines);
    // What the "Edycja..." dialog's OK does: the selected number becomes the trimmed text unless it
    // is blank or in the list already. Not upper-cased.
    void EditSelectedNumber(const QString &aText);
    // After the confirmation: the selected building leaves the street's list.
    void DeleteSelectedNumber();
    // Leaving the place edit: an empty text drops the place, a text other than the chosen place's
    // name (ignoring case) opens the place list.
    void edDriverPlaceExit();
    // The place list; true when a place was chosen.
    bool BitBtnPlaceClick();
    int PlaceId() const;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void AddNumberRow(TDriverStreetBuilding *aBuilding);
    bool HasNumber(const QString &aNumber) const;
    void UpdateNumberButtons();
    void ShowAddDialog();
    void ShowEditDialog();
    void AskDeleteNumber();
    void TakePlace(int aId);

    TDriverStreet *FStreet = nullptr;
    std::unique_ptr<TPlace> FPlace;
    bool FUseBuildings = false;
    TErrorFrameList FErrors;

    QWidget *panPlace;
    QLineEdit *edDriverPlace;
    QToolButton *BitBtnPlace;
    QLineEdit *edStreetName;
    QWidget *Panel1;
    QToolButton *tbAdd;
    QToolButton *tbEdit;
    QToolButton *tbDelete;
    QTreeWidget *lvNumbers;
};

// The street's editing actions, for the class TDriverStreet: the editor window centred, in the
// older modal style, writing the street on OK (a failed write says so and keeps the window); and
// the street list the settings page shows by the name "Słownik ulic".
void RegisterDriverStreetScreens(TScreenRegistry &aRegistry);
