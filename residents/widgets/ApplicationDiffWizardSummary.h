#pragma once

#include "ui/wizard/TBaseWizardStep.h"

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class TClientDataSet;
class TScreenRegistry;

// How a record looked before and after a change, field by field: "Pole", "Było", "Jest", a row
// whose values differ drawn red, a value longer than 25 characters cut with "..." and shown whole
// as the hint of its cell. As a wizard step it walks a list of applications, showing for each the
// difference the server computes ("LPC_ApplicationDiff"); outside a wizard it compares a record
// with an older version of it from the record's history.
class TframeApplicationDiffWizardSummary : public TframeBaseWizardStep
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeApplicationDiffWizardSummary)

public:
    static constexpr int ShownLength = 25;

    explicit TframeApplicationDiffWizardSummary(QWidget *aParent = nullptr);
    ~TframeApplicationDiffWizardSummary() override;

    bool ShowHeader() const { return FShowHeader; }
    void SetShowHeader(bool aValue);
    bool ShowFooter() const { return FShowFooter; }
    void SetShowFooter(bool aValue);

    // A row captioned AName with empty values.
    void AddElement(const QString &AName);
    void AddElement(const QString &AName, const QString &ABeforeValue, const QString &AAfterValue);
    void AddElement(const QString &AName, const char *ABeforeValue, const char *AAfterValue);
    // Dates in the short date format in force.
    void AddElement(const QString &AName, TDateTime ABeforeValue, TDateTime AAfterValue);
    void AddElement(const QString &AName, int ABeforeValue, int AAfterValue);
    // "tak" / "nie".
    void AddElement(const QString &AName, bool ABeforeValue, bool AAfterValue);
    // The value of the first row captioned exactly AName; nothing without one.
    void AddElementBeforeChange(const QString &AName, const QString &AValue);
    void AddElementAfterChange(const QString &AName, const QString &AValue);
    void ClearElements();

    // The rows of aNewDatabaseItem's change list against its version aOldId (nothing for no item
    // or an id of 0).
    void CompareItems(TDatabaseItem *aNewDatabaseItem, int aOldId);
    void CompareItems(TDatabaseItem *, TDatabaseItem *) {}

    // The rows of a difference answered by the server: the vehicle form (columns "Bus1_Name" and
    // "Bus2_Name": one row "Pojazd n" per result row, before and after) or the general form (one
    // row per column; with two result rows the first holds the values before, and the current
    // row the values after).
    void ShowDifference(TClientDataSet &aResult);

    // The applications walked through ("id" of each row), not owned; the navigation follows it.
    TClientDataSet *GridDataSet() const { return FGridDataSet; }
    void SetGridDataSet(TClientDataSet *aDataSet);

    // AParams: "ShowHeader=n" (1 shows the header) and, second, the applications' data set.
    void InitializeDatabaseItem(const TVariantArray &AParams) override;
    // The wizard's previous and next buttons walk the applications.
    void PrepareGUI() override;
    void GetValuesFromInterface(TDatabaseItem *) override {}
    void Clear() override {}

protected:
    // The server's difference for the application aDatabaseItem (nothing without one); a failed
    // read keeps the rows shown.
    void DoPrepareInterface(TDatabaseItem *aDatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override { FParams = AParams; }

private:
    QTreeWidgetItem *FindElement(const QString &AName) const;
    void SetValue(const QString &AName, int AColumn, const QString &AValue);
    void UpdateNavigationButtons();
    void MoveApplication(bool aForward);

    QWidget *pnlHeader;
    QLabel *lblActionName;
    QLabel *lblCaseNumber;
    QLabel *lblUserName;
    QLabel *lblAcceptDate;
    QTreeWidget *lvDiff;
    QWidget *pnlFooter;
    bool FShowHeader = false;
    bool FShowFooter = false;
    TClientDataSet *FGridDataSet = nullptr;
    TVariantArray FParams;
};

// The lists' "Porównaj zmiany" shows this summary: the current row against the row before it.
void RegisterApplicationDiffSummary(TScreenRegistry &aRegistry);
