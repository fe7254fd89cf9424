#pragma once

#include "ui/editors/BaseEditorFrame.h"

class QTreeWidget;

// The comparison of two versions of one record, shown read-only in the editor window: one row per
// changed field with its value in the chosen version and in the version before it.
class TframeCompareChanges : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCompareChanges)

public:
    explicit TframeCompareChanges(QWidget *aParent = nullptr);
    ~TframeCompareChanges() override;

    // Fills the rows with the change list of aItem against the version whose Id is aPriorId.
    void CompareItems(TDatabaseItem &aItem, int aPriorId);
    int ChangeCount() const;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *) override {}
    bool Validate() override { return true; }

private:
    QTreeWidget *tvChanges = nullptr;
};
