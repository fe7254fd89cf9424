#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QLineEdit;
class TLPCVQUrlAddressParameters;

// The editor of set 310: the web portal's base address, stored as typed.
class TframeVQUrlAddressLPCParameterEditor : public TframeTypedParameterEditor<TLPCVQUrlAddressParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeVQUrlAddressLPCParameterEditor)

public:
    explicit TframeVQUrlAddressLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    QLineEdit *edURL;
};
