#pragma once

#include "shell/params/editors/TPrintCitizensLPCParameterEditor.h"

// The editor of set 309, the list of a resident's active fare reductions: the logo's switches, and a
// stored report proposed under the resident's name and the time it was made.
class TframePrintCitizensActiveDiscountsLPCParameterEditor : public TframePrintCitizensLPCParameterEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintCitizensActiveDiscountsLPCParameterEditor)

public:
    explicit TframePrintCitizensActiveDiscountsLPCParameterEditor(QWidget *AOwner = nullptr);
    // What the editor is made of (also for the tests).
    static TPrintCitizensEditorKind EditorKind();
};
