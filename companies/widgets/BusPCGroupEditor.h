#pragma once

// The editor of a device permission group: name, description, the three switches and the document
// types and fare reductions its devices accept, each list with a "Zaznacz wszystko" box. Read-only,
// nothing can be ticked or unticked.
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class QTreeWidgetItem;

class TframeBusPCgroupEditor final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBusPCgroupEditor)

public:
    // The document type shown first whatever the server's order.
    static constexpr int FirstDocumentTypeId = 32;
    // The numbering of the reductions the groups choose from: the card order.
    static constexpr int ReductionOrderType = 3;

    explicit TframeBusPCgroupEditor(QWidget *aParent = nullptr);
    ~TframeBusPCgroupEditor() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    void FillDocumentTypes();
    void FillReductions();
    void SelectAllClicked(QCheckBox *aBox, QTreeWidget *aList);
    // In read-only mode a row's check box turns back at once.
    void RowChanged(QTreeWidgetItem *aItem, int aColumn);

    QLineEdit *edName;
    QPlainTextEdit *memDesc;
    QCheckBox *cbTicketControl;
    QCheckBox *cbLojalityCard;
    QCheckBox *cbName;
    QTreeWidget *lvDocumentTypes;
    QCheckBox *CheckBox1;
    QTreeWidget *lvReductions;
    QCheckBox *CheckBox2;
    TErrorFrameList fErrors;
    bool FLocked = false;
};
