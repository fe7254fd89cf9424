#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QGridLayout;
class QLineEdit;
class QToolButton;
class TClientDataSet;

// What the province, district and borough editors share: the item's name, its parent shown by the
// names of the whole division above it (read-only), and the parent's choose button over the
// parent level's pick list. The frame works on its own copy of the parent, written into the item
// only when the values are taken.
class TframeDivisionLevel : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeDivisionLevel)

public:
    ~TframeDivisionLevel() override;

    void Clear() override;
    bool Validate() override;

    // The hosting window's position when the frame sits right in a window, else -1.
    int ParentLeft() const;
    int ParentTop() const;
    // The working parent (never nullptr).
    const TDatabaseItem &WorkingParent() const { return *FParent; }
    // The choose button: the parent level's pick list on the current parent; true when a record was
    // taken.
    bool ChooseParent();
    // What the choose button does once the list was closed with OK on the row of id aId: the
    // record read into the working parent; a record the server no longer has leaves the parent as
    // it was and says so.
    void TakeChosenParent(int aId);

protected:
    enum TParentLevel
    {
        plCountry,
        plProvince,
        plDistrict
    };

    TframeDivisionLevel(TParentLevel aLevel, const QString &aNameError, const QString &aParentError, QWidget *aParent);

    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
    // The parent level's list from the options' positional form: one data set at most.
    void ReadParams(const TVariantArray &AParams) override;
    // The item's own parent (nullptr for an item of another class).
    virtual const TDatabaseItem *ItemParent(const TDatabaseItem &aItem) const = 0;
    virtual QString ItemName(const TDatabaseItem &aItem) const = 0;
    // Called with the item (not nullptr) after the common fields were shown; read-only follows.
    virtual void PrepareOwnControls(const TDatabaseItem &, bool) {}
    void SetParentDataSet(TClientDataSet *aDataSet) { FParentDataSet = aDataSet; }
    // Takes aControl into the layout under the name, labelled aCaption.
    void AddRow(const QString &aCaption, QWidget *aControl);

    QLineEdit *edName;
    TErrorFrameList FErrors;

private:
    void ShowParent();
    QLineEdit *ParentNameEdit() const;

    const TParentLevel FLevel;
    std::unique_ptr<TDatabaseItem> FParent;
    TClientDataSet *FParentDataSet = nullptr; // the data module's, not owned
    QGridLayout *FGrid;
    QLineEdit *edCountryName;
    QLineEdit *edCountryShort;
    QLineEdit *edProvinceName = nullptr;
    QLineEdit *edDistrictName = nullptr;
    QToolButton *FChoose;
};
