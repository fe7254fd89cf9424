#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

class QLineEdit;
class QValidator;

// The country editor: its name and its symbol of at most three capitals (what the country is known
// by in the division's lookups, so it is typed in upper case whatever the keyboard gives).
class TframeCountry : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeCountry)

public:
    explicit TframeCountry(QWidget *aParent = nullptr);
    ~TframeCountry() override;

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    TErrorFrameList FErrors;
    QLineEdit *edName;
    QLineEdit *edShort;
    QValidator *FUpperCase;
};
