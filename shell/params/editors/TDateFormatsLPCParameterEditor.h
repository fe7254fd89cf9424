#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QButtonGroup;
class QComboBox;
class TLPCDateFormatsParameters;

// The editor of set 243: the program's date format, the system's ("domyślny Windows") or one of
// the offered ones. Once the set was saved the whole program shows dates in it.
class TframeDateFormatsLPCParameterEditor : public TframeTypedParameterEditor<TLPCDateFormatsParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeDateFormatsLPCParameterEditor)

public:
    explicit TframeDateFormatsLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;
    void ParametersSaved() override;

private:
    void rgDateFormatClick();

    QButtonGroup *rgDateFormat;
    QComboBox *CB_DateFormats;
};
