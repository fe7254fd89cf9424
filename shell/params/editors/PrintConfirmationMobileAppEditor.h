#pragma once

#include "core/lpc/LPCPrintConfirmationMobileAppParameters.h"
#include "shell/params/editors/TBaseParameterEditor.h"

#include <QList>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class TframePrintEditor;

// The editor of set 393, the confirmation that tells a resident how to use the mobile
// application: which elements are printed, the texts and the store addresses of the QR codes,
// beside the layout designer with the confirmation's print-out type. The texts show in the
// designed layout while they are typed. The print-government-data switch (100) has no control and
// keeps its value.
class TframePrintConfirmationMobileApp : public TframeTypedParameterEditor<TLPCPrintConfirmationMobileAppParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePrintConfirmationMobileApp)

public:
    // The print-out type of the confirmation's layout.
    static constexpr int PrintOutTypeId = 200;

    explicit TframePrintConfirmationMobileApp(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

    TframePrintEditor *PrintEditor() const { return fPrintEditor; }

private:
    struct TSwitch
    {
        QCheckBox *Box;
        int Item;
    };

    QWidget *NewParametersPage();
    QWidget *NewTextsPage();
    void CreatePrintEditor();
    // The typed text into the layout object of that name, when the layout has one.
    void ShowLiveText(const QString &AObjectName, const QString &AText);

    TframePrintEditor *fPrintEditor = nullptr;
    QWidget *panParams;
    QTabWidget *pcParams;
    QList<TSwitch> FSwitches;
    QLineEdit *edPlayStore;
    QLineEdit *edAppleStore;
    QLineEdit *edTextPlace;
    QPlainTextEdit *edGovData;
    QPlainTextEdit *edTitle;
    QPlainTextEdit *edInfo;
    QPlainTextEdit *edLoginInfo;
    QPlainTextEdit *edDownloadInfo;
};
