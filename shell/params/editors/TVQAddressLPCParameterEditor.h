#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QButtonGroup;
class QRadioButton;
class TLPCVQAddressParameters;

// The editor of set 308: which of a resident's addresses is the default one. The pair is always
// written as 1/0 or 0/1; with no choice made nothing is written.
class TframeVQAddressLPCParameterEditor : public TframeTypedParameterEditor<TLPCVQAddressParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeVQAddressLPCParameterEditor)

public:
    explicit TframeVQAddressLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    QButtonGroup *rgAddress;
    QRadioButton *rbResidence;
    QRadioButton *rbRegistered;
};
