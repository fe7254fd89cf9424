#pragma once

#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"

// The editor of set 311, the card information sheet: the logo's switches.
class TframePrintCitizensCardInfoLPCParameterEditor : public TframePrintCitizensLPCParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintCitizensCardInfoLPCParameterEditor)

public:
    explicit TframePrintCitizensCardInfoLPCParameterEditor(QWidget *AOwner = nullptr);
    // What the editor is made of (also for the tests).
    static TPrintCitizensEditorKind EditorKind();
};
