#pragma once

#include "territory/widgets/DivisionLevelEditorFrame.h"

// The province editor: its country, chosen from the countries' list, and its name.
class TframeProvince : public TframeDivisionLevel
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeProvince)

public:
    // The pick list's data set of the data module (not owned); unset, the chooser opens the module's own.
    struct TOptions
    {
        TClientDataSet *Countries = nullptr;
    };

    explicit TframeProvince(QWidget *aParent = nullptr);
    ~TframeProvince() override;

    void SetOptions(const TOptions &aOptions) { SetParentDataSet(aOptions.Countries); }
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;

protected:
    const TDatabaseItem *ItemParent(const TDatabaseItem &aItem) const override;
    QString ItemName(const TDatabaseItem &aItem) const override;
};
