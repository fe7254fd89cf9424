#pragma once

#include "territory/widgets/DivisionLevelEditorFrame.h"

class QComboBox;

// The borough editor: its district (with that district's province and country), chosen from the
// districts' list, its name and its type from the server's list of borough types.
class TframeBorough : public TframeDivisionLevel
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBorough)

public:
    // The pick list's data set of the data module (not owned); unset, the chooser opens the module's own.
    struct TOptions
    {
        TClientDataSet *Districts = nullptr;
    };

    explicit TframeBorough(QWidget *aParent = nullptr);
    ~TframeBorough() override;

    void SetOptions(const TOptions &aOptions) { SetParentDataSet(aOptions.Districts); }
    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;

protected:
    const TDatabaseItem *ItemParent(const TDatabaseItem &aItem) const override;
    QString ItemName(const TDatabaseItem &aItem) const override;
    void PrepareOwnControls(const TDatabaseItem &aItem, bool AReadOnly) override;

private:
    QComboBox *cbType;
};
