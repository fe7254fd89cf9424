#pragma once

#include "territory/widgets/DivisionLevelEditorFrame.h"

// The district editor: its province (with that province's country), chosen from the provinces' list, and its name.
class TframeDistrict : public TframeDivisionLevel
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeDistrict)

public:
    // The pick list's data set of the data module (not owned); unset, the chooser opens the module's own.
    struct TOptions
    {
        TClientDataSet *Provinces = nullptr;
    };

    explicit TframeDistrict(QWidget *aParent = nullptr);
    ~TframeDistrict() override;

    void SetOptions(const TOptions &aOptions) { SetParentDataSet(aOptions.Provinces); }
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;

protected:
    const TDatabaseItem *ItemParent(const TDatabaseItem &aItem) const override;
    QString ItemName(const TDatabaseItem &aItem) const override;
};
