#pragma once

#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"

// The editor of set 312, the refusal of a card: the background's switches and the letter's texts. The
// refusal is previewed and made without storing its set.
class TframePrintCitizensCardRejectionLPCParameterEditor : public TframePrintCitizensLPCParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintCitizensCardRejectionLPCParameterEditor)

public:
    explicit TframePrintCitizensCardRejectionLPCParameterEditor(QWidget *AOwner = nullptr);
    // What the editor is made of (also for the tests).
    static TPrintCitizensEditorKind EditorKind();
};
