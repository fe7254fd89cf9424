#pragma once

// The smallest editor a set can have: one field for the sender name of the SMS gateway set. It
// exists only in the tests, so that it shows what a new editor needs to be found by the wizard.
#include "shell/params/editors/TBaseParameterEditor.h"

class QLineEdit;

class TframeTestLPCParameterEditor : public TframeBaseParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeTestLPCParameterEditor)

public:
    explicit TframeTestLPCParameterEditor(QWidget *AOwner = nullptr);

    bool ParametersChanged() override;
    void PrepareGUI() override;
    void GetValuesFromInterface() override;

    QLineEdit *edSender;
};
