#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;
class TFarePriceReductionGroup;
class TFarePriceReductionGroupParameter;

// The properties of a reduction group: its name, read-only mark, description and the named
// parameters it carries (name and value, a value that is a whole number shown without leading
// zeros).
class TframeFarePriceReductionGroup : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeFarePriceReductionGroup)

public:
    static constexpr int DesignWidth = 440;
    static constexpr int DesignHeight = 330;

    explicit TframeFarePriceReductionGroup(QWidget *aParent = nullptr);
    ~TframeFarePriceReductionGroup() override;

    TErrorFrameList &Errors() { return fErrors; }

    // A parameter's value as the list shows it: a whole number without its leading zeros ("042"
    // shows 42), any other text as stored.
    static QString ParameterValueText(const QString &aValue);

    void Clear() override;
    // Name, description and read-only mark; the parameters as listed, copied into the group.
    void GetValuesFromInterface(TDatabaseItem *ADatabaseItem) override;
    // The name, trimmed, must not be empty.
    bool Validate() override;

protected:
    void DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly) override;

private:
    QLineEdit *edName;
    QCheckBox *cbReadOnly;
    QPlainTextEdit *memDesc;
    QLabel *lblParams;
    QTreeWidget *lviewParams;

    TErrorFrameList fErrors;
    // The listed parameters' copies, in list order.
    std::vector<std::unique_ptr<TFarePriceReductionGroupParameter>> fParameters;
};
