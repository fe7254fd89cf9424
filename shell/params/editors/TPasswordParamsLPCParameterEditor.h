#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

#include <QPointer>

#include <memory>

class QButtonGroup;
class QLineEdit;
class QPlainTextEdit;
class QRegularExpression;
class QSpinBox;
class TLPCPasswordParamsParameters;
class TframeBaseEditorEx;

// The editor of set 224: the pattern new passwords must match, its description, and the password
// age with what happens when it is reached. The pattern is checked when the hosting frame
// validates: one that does not compile shows its mark there and nothing is saved.
class TframePasswordParamsLPCParameterEditor : public TframeTypedParameterEditor<TLPCPasswordParamsParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePasswordParamsLPCParameterEditor)

public:
    explicit TframePasswordParamsLPCParameterEditor(QWidget *AOwner = nullptr);
    ~TframePasswordParamsLPCParameterEditor() override;

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    // The pattern's mark on the hosting frame: shown while the pattern does not compile.
    void CheckRegularExpression();

    QLineEdit *edRegularExpression;
    QPlainTextEdit *edDescription;
    QSpinBox *sePeriod;
    QButtonGroup *rgKindForce;
    QPlainTextEdit *mmExamples;
    // The hosting editor frame the mark was registered with.
    QPointer<TframeBaseEditorEx> fParentFrame;
    std::unique_ptr<QRegularExpression> fRegEx;
};
