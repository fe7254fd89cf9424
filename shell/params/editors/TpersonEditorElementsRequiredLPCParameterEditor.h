#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class TLPCpersonEditorElementsRequiredParameters;

// The editor of set 560: which fields the resident editor requires and which dictionaries it
// uses. Building numbers come from a dictionary only when street names do.
class TframepersonEditorElementsRequiredLPCParameterEditor
    : public TframeTypedParameterEditor<TLPCpersonEditorElementsRequiredParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframepersonEditorElementsRequiredLPCParameterEditor)

public:
    explicit TframepersonEditorElementsRequiredLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    void chk1Click();

    QCheckBox *chk3;
    QCheckBox *chk4;
    QCheckBox *chk1;
    QCheckBox *chk2;
};
