#pragma once

#include "core/lpc/LPCPrintMIFARE1Parameters.h"
#include "shell/params/editors/TBaseParameterEditor.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class TframePrintEditor;

// The editor of the four card-face sets 302-305: which elements the card shows, their texts and
// formatting, how the fare-reduction designations are printed, and beside them the layout
// designer with the card face of the set's print-out type. The switches reach the server with the
// set; the layout is written by the designer already when the values are taken from the editor.
class TframePrintMIFARE1LPCParameterEditor : public TframeTypedParameterEditor<TLPCPrintMIFARE1Parameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintMIFARE1LPCParameterEditor)

public:
    explicit TframePrintMIFARE1LPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

    // The print-out type holding the card face of a set: 102 for 303, 103 for 304, 104 for 305,
    // 101 for every other set.
    static int PrintOutTypeFor(int AParamID);
    TframePrintEditor *PrintEditor() const { return FPrintEditor; }

private:
    using TGetter = bool (TLPCPrintMIFARE1Parameters::*)() const;
    using TSetter = void (TLPCPrintMIFARE1Parameters::*)(const bool &);
    struct TSwitch
    {
        QCheckBox *Box;
        TGetter Get;
        TSetter Set;
    };

    QWidget *NewParametersPage();
    QWidget *NewTextsPage();
    void CreatePrintEditor();
    void chkShowAddress2Click();
    void chkShowAddress2MClick();
    void BackPictureClick();
    void cbxPrintFarePriceReductionDesignationClick();

    TframePrintEditor *FPrintEditor = nullptr;
    QWidget *pnlPrintParameters;
    QTabWidget *pcParameters;
    QList<TSwitch> FSwitches;
    QCheckBox *chkShowAddress2 = nullptr;
    QCheckBox *chkShowAddress2M = nullptr;
    QCheckBox *chkShowBackPicture = nullptr;
    QCheckBox *chkPrintBackPicture = nullptr;
    QCheckBox *chkShowTextH3 = nullptr;
    QCheckBox *chkShowTextV3 = nullptr;
    QButtonGroup *RG_AdressKind;
    QCheckBox *chkUpperName;
    QCheckBox *chkUpperSurname;
    QSpinBox *seLeadingZeros;
    QGroupBox *rgLayoutForBox;
    QButtonGroup *rgLayoutFor;
    QPlainTextEdit *edtOfficeText;
    QPlainTextEdit *edtCompanyText;
    QLineEdit *edtValidToDateText;
    QLineEdit *edTextH[3];
    QLineEdit *edTextV[3];
    QButtonGroup *cbxPrintFarePriceReductionDesignation;
    QSpinBox *sePrintFarePriceReductionCount;
    QLabel *lbPrintFarePriceReductionCount;
    QButtonGroup *rgbPrintFarePriceReductionSpacer;
};
