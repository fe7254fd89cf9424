#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QLineEdit;
class TLPCVQUrlAddressParameters;

// The editor of set 310: the web portal's base address, stored as typed.
class TframeVQUrlAddressLPCParameterEditor : public TframeBaseParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeVQUrlAddressLPCParameterEditor)

public:
    explicit TframeVQUrlAddressLPCParameterEditor(QWidget *AOwner = nullptr);

    bool ParametersChanged() override { return ControlsChanged(); }
    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    TLPCVQUrlAddressParameters *Set() const;

    QLineEdit *edURL;
};
