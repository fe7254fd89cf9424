#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;

// The editor of a resident group type: "Nazwa" (required), "tylko do odczytu" (shown, never
// changed here) and "Opis". A protected type, or a read-only window, shows everything read-only.
class TframePersonGroupType final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonGroupType)

public:
    static constexpr int NameMaxLength = 50;
    static constexpr int DescriptionMaxLength = 500;

    explicit TframePersonGroupType(QWidget *aParent = nullptr);
    ~TframePersonGroupType() override;

    TErrorFrameList &Errors() { return fErrors; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // The trimmed name must not be empty; whether another type has it is the server's to tell.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;

private:
    QLineEdit *edName;
    QCheckBox *cbReadOnly;
    QPlainTextEdit *memDesc;
    TErrorFrameList fErrors;
};
