#pragma once

#include "ui/lists/BaseLPCFrame.h"

#include <memory>

class QPushButton;
class THTTPSession;
class TCompany;
class TFilterList;
class TframeEditorCompany;
class TframeMaintenance;

// The settings page of the main window: the category buttons of the settings actions and one
// settings view at a time: the server sessions, the parameter list, maintenance, the office's own
// data, and the lists of later screens (message templates, forms and applications, streets).
class TframeSettings final : public TframeBaseLPC
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeSettings)

public:
    explicit TframeSettings(QWidget *aParent = nullptr);
    ~TframeSettings() override;

    // The views; each answers whether it is shown.
    bool ViewSessions(TClientDataSet *ADataSet);
    // The lists of later screens: the browse frame with the list's caption and columns, empty
    // until those screens provide their records.
    bool ViewHTMLTemplates(TClientDataSet *ADataSet);
    bool ViewPersonDocumentReportTemplates(TClientDataSet *ADataSet);
    bool ViewDriverStreet(TClientDataSet *ADataSet);
    bool ViewLPCParameters(TClientDataSet *ADataSet);
    bool ViewGovParameters();
    bool ViewMaintenance(TClientDataSet *ADataSet);

    // The page is about to be left (another view, the program's close): the office's data shown
    // with changes asks "Zapisać zmiany?". "Zapisz" saves them (false when the save is refused:
    // the page stays with the user's input), "Odrzuć" drops them, "Anuluj" stays (false). Without
    // aMayAsk (a log-out) the changes are dropped unasked, as the editors' are.
    bool QueryLeave(bool aMayAsk);

    QWidget *tsLPCParameters = nullptr;
    QWidget *tsheetGovParameters = nullptr;
    QWidget *tsMaintenance = nullptr;
    // Created on first use.
    TframeGlossaryBase *frameGridBase = nullptr;
    TframeMaintenance *fMaintenance = nullptr;
    TframeEditorCompany *frameCompany = nullptr;

protected:
    void ConfigBaseFrame(TDatabaseItem *aItem, QString &aCaption) override;
    void InitializeApplicationListHelper(TDatabaseItem *aItem) override;

private:
    struct TListView;
    bool ShowListView(const TListView &aView, TDatabaseItem *aPrototype, TClientDataSet *ADataSet);
    bool ShowNamedList(const TListView &aView, TClientDataSet *ADataSet);
    void ShowOnSheet(QWidget *aSheet, QWidget *aFrame);
    // False (the reason shown) when the data did not validate or the server refused them.
    bool SaveGovParameters();

    QWidget *pBottom = nullptr;
    QPushButton *btnSave = nullptr;
    QPushButton *btnCancel = nullptr;
    std::unique_ptr<TFilterList> FFilter;
    std::unique_ptr<THTTPSession> FSession;
    std::unique_ptr<TCompany> fCompany;
};
