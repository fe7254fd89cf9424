#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class QLineEdit;
class TLPCVQDevicesParameters;

// The editor of set 229: what the verification devices show about a passenger and their web
// address. The five personal-data boxes are greyed out, keeping their state, while the devices
// show no personal data.
class TframeVQDevicesLPCParameterEditor : public TframeTypedParameterEditor<TLPCVQDevicesParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeVQDevicesLPCParameterEditor)

public:
    explicit TframeVQDevicesLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    void cbShowDataClick();

    QCheckBox *cbShowData;
    QCheckBox *cbName;
    QCheckBox *cbPesel;
    QCheckBox *cbAddress;
    QCheckBox *cbPhoto;
    QCheckBox *cbBirthDate;
    QCheckBox *cbBirthYear;
    QLineEdit *edURL;
};
