#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class QSpinBox;
class TLPCVQParametersParameters;

// The editor of set 230: how long an unused card keeps its passenger and how long card use is
// stored. -1 stands for "without a limit" and 0 (use data only) for "not recorded at all"; the
// check boxes say so and grey out the day counts they replace.
class TframeVQParametersLPCParameterEditor : public TframeTypedParameterEditor<TLPCVQParametersParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeVQParametersLPCParameterEditor)

public:
    explicit TframeVQParametersLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    void cbPassangerCardClick();
    // The two boxes of the use data exclude each other: the clicked one decides the spin edit.
    void UseDataBoxClick(QCheckBox *AClicked, QCheckBox *AOther);

    QCheckBox *cbPassangerCard;
    QSpinBox *edPassangerCard;
    QCheckBox *cbNotLimit;
    QCheckBox *cbNotUse;
    QSpinBox *edUseData;
};
