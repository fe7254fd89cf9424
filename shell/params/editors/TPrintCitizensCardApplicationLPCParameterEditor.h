#pragma once

#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"

// The editor of set 313, the card application: the logo's switches, the resident's two consents and
// the form's texts.
class TframePrintCitizensCardApplicationLPCParameterEditor : public TframePrintCitizensLPCParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintCitizensCardApplicationLPCParameterEditor)

public:
    explicit TframePrintCitizensCardApplicationLPCParameterEditor(QWidget *AOwner = nullptr);
    // What the editor is made of (also for the tests).
    static TPrintCitizensEditorKind EditorKind();
};
