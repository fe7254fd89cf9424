#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

#include <memory>
#include <vector>

class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TFarePriceReductionAssignParameter;
class TLPCFarePriceReductionAssignParameters;

// The editor of set 559: every current fare reduction with its automatic-assignment rule, one
// rule edited at a time in the "Ulga" dialog. Reductions the server no longer lists lose their
// rules on saving; the two relief switches are written back as they were read.
class TframeFarePriceReductionAssignLPCParameterEditor
    : public TframeTypedParameterEditor<TLPCFarePriceReductionAssignParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeFarePriceReductionAssignLPCParameterEditor)

public:
    // The columns of the rules list.
    enum TColumn
    {
        colName,
        colValidFrom,
        colValidTo,
        colGroup,
        colGroupID,
        colBirthDate,
        colAge,
        colAdd,
        colID,
    };

    explicit TframeFarePriceReductionAssignLPCParameterEditor(QWidget *AOwner = nullptr);
    ~TframeFarePriceReductionAssignLPCParameterEditor() override;

    bool ParametersChanged() override { return FChanged; }
    void PrepareGUI() override;
    void GetValuesFromInterface() override;
    // Without the current reductions the rules cannot be told apart: nothing is saved.
    bool Validate() override;

private:
    TFarePriceReductionAssignParameter *RuleOf(const QTreeWidgetItem *ARow) const;
    // The rule's columns after the dialog: dates without their time.
    void RefreshRow(QTreeWidgetItem *ARow, const TFarePriceReductionAssignParameter &ARule);
    void tbtnEditClick();

    QToolButton *tbtnEdit;
    QTreeWidget *lvReductions;
    std::vector<std::unique_ptr<TFarePriceReductionAssignParameter>> FRules;
    bool FStatutoryRelief = false;
    bool FCommercialRelief = false;
    bool FChanged = false;
    bool FListRead = false;
};
