#pragma once

// The editor frame of a test card: the code on the first tab, the name (required) on the second,
// a kind combo box and a label.
#include "ui/editors/BaseEditorFrameEx.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QTabWidget;

class TTestCardFrame final : public TframeBaseEditorEx
{
    Q_OBJECT

public:
    static inline const QString NameMessage = QStringLiteral("Nazwa|Pole nie może być puste.|0");

    explicit TTestCardFrame(QWidget *aParent = nullptr);

    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    void PrepareErrorList() override;

    QTabWidget *Tabs;
    QLineEdit *edCode;
    QLineEdit *edName;
    QComboBox *cbKind;
    QLabel *lblName;
    int PrepareCount = 0;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;
};
