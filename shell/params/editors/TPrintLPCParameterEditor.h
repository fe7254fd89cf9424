#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class QLineEdit;
class QSpinBox;
class TLPCPrintParameters;

// The editor of set 2: the general print switches of the documents, each item as its type shows it.
class TframePrintLPCParameterEditor : public TframeTypedParameterEditor<TLPCPrintParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintLPCParameterEditor)

public:
    explicit TframePrintLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    QCheckBox *chkRegisterPrintTest;
    QLineEdit *edDocumentFont;
    QSpinBox *seHeaderDate;
    QLineEdit *edDuplicateText;
    QCheckBox *chkNotForZLS_ZLR;
};
