#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class TLPCpersonEditorElementsRequiredParameters;

// The editor of set 560: which fields the resident editor requires and which dictionaries it
// uses. Building numbers come from a dictionary only when street names do.
class TframepersonEditorElementsRequiredLPCParameterEditor : public TframeBaseParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframepersonEditorElementsRequiredLPCParameterEditor)

public:
    explicit TframepersonEditorElementsRequiredLPCParameterEditor(QWidget *AOwner = nullptr);

    bool ParametersChanged() override { return ControlsChanged(); }
    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    TLPCpersonEditorElementsRequiredParameters *Set() const;
    void chk1Click();

    QCheckBox *chk3;
    QCheckBox *chk4;
    QCheckBox *chk1;
    QCheckBox *chk2;
};
