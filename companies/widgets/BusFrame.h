/*
 * Declares the vehicle editor frame and the state shared by loading, page actions, checking and
 * saving. The constructor creates the controls through the three Build methods, and
 * DoPrepareInterface then ties them to a vehicle. The frame owns the dictionaries and the type
 * rules, but it only points to the vehicle, its stock service and the parking place data set.
 */
#pragma once

#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFrame;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBasicBus;
class TBasicParamList;
class TBusDocument;
class TBusService;
class TBusTowingTypeList;
class TBusTypeXBusDocTypeMgr;
class TClientDataSet;

// The editor of one vehicle: numbers and data, parking place, stock dates, services, documents
// and its company's financial-security documents, with the parts its type's rules hide left out.
// Positional parameters (the editor windows hand the data module's data sets): (groups, roads,
// parking places, places, free on-board computers, ticket registers[, vehicles]); only the
// parking places are used.
class TframeBus final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBus)

public:
    static inline const QString NoRoadPointEditorHint = QStringLiteral("Brak edytora miejsc postoju");
    static inline const QString RoadPointUnreadMessage =
        QStringLiteral("Nie udało się odczytać wybranego miejsca postoju z serwera. Pojazd zachowuje dotychczasowe "
                       "miejsce postoju.");
    static inline const QString DeleteQuestion = QStringLiteral("Usunąć wpis?");

    explicit TframeBus(QWidget *aParent = nullptr);
    // Defined out of line, because the unique_ptr members hold types that are only
    // forward-declared here.
    ~TframeBus() override;

    TBasicBus *Bus() const { return FBus; }
    TErrorFrameList &Errors() { return fErrors; }
    const TBusTypeXBusDocTypeMgr *BusTypeXBusDoc() const { return fBusTypeXBusDoc.get(); }
    // Null after loading a vehicle without a stock service, until GetValuesFromInterface creates
    // one.
    TBusService *StockService() const { return FBusService_Type1; }
    // True only while AddService carries the mileage and date of a new service over to the
    // vehicle's fields.
    bool ChangingMilage() const { return fChangingMilage; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    bool Validate() override;

    // The page actions, for the window's tool buttons and the tests.
    void AddService();
    void EditService(bool aReadOnly);
    void DeleteService();
    void DocumentAction(int aTag);
    void ChooseRoadPoint();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    void ReadParams(const TVariantArray &AParams) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    void BuildBasePage(QWidget *aPage);
    void BuildServicesPage(QWidget *aPage);
    void BuildDocumentsPage(QWidget *aPage);
    void FillServiceRow(QTreeWidgetItem *aRow, TBusService *aService) const;
    void FillDocumentRow(QTreeWidgetItem *aRow, TBusDocument *aDocument) const;
    void UpdateServiceButtons();
    void UpdateDocumentActions();
    void UpdateRoadPointButtons();
    void ReadFinancialSecurityDocuments();
    void MilageChanged();
    bool UniqueSideNumber();
    bool AcceptedRegistrationNumber();
    bool AcceptedVIN();
    TBusService *SelectedService() const;
    TBusDocument *SelectedDocument() const;

    // Not owned. Null before the first load, and also when the loaded item is not a TBasicBus.
    TBasicBus *FBus = nullptr;
    // Taken from the vehicle on load and written back on save; the server checks use it as well.
    int fVehicleType = 0;
    bool fReadOnly = false;
    // Reloaded for the vehicle's type on each load, and lent to the document dialogs as a raw
    // pointer.
    std::unique_ptr<TBusTypeXBusDocTypeMgr> fBusTypeXBusDoc;
    // Read once in the constructor and lent to each service dialog.
    std::unique_ptr<TBasicParamList> FBusServiceTypeList;
    // Source of the combo box entries, which keep raw pointers as item data; it must therefore
    // live as long as they are used.
    std::unique_ptr<TBusTowingTypeList> fBusTowingType;
    // Points into the vehicle's service collection and is not owned; Clear resets it before
    // another vehicle is loaded.
    TBusService *FBusService_Type1 = nullptr;
    TErrorFrameList fErrors;
    // While set, MilageChanged leaves the mileage date alone.
    bool fChangingMilage = false;
    // Handed in through ReadParams and not owned; ChooseRoadPoint opens it and closes it again
    // after use.
    TClientDataSet *FRoadPointType8DataSet = nullptr;

    QTabWidget *pcBus = nullptr;
    QWidget *tsBase = nullptr;
    QWidget *tsServices = nullptr;
    QWidget *tsDocuments = nullptr;
    // Fourth tab, hidden until the key combination handled in eventFilter is pressed.
    QWidget *tsHidden = nullptr;
    QLineEdit *edBusNumber = nullptr;
    QLineEdit *edBusRegistrationNumber = nullptr;
    QLineEdit *edVIN = nullptr;
    QLineEdit *edProductionYear = nullptr;
    // Shown exactly when pBrand is hidden.
    QFrame *pBrandModel = nullptr;
    QLineEdit *edBrandName = nullptr;
    QLineEdit *edModelName = nullptr;
    QFrame *pBrand = nullptr;
    QPlainTextEdit *mBrand = nullptr;
    QPlainTextEdit *edDescription = nullptr;
    QDoubleSpinBox *edCurrentMilage = nullptr;
    TDateTimePicker *dtpCurrentMilageDate = nullptr;
    QLineEdit *edRoadPoint = nullptr;
    QToolButton *btRoadPointChoice = nullptr;
    QToolButton *btRoadPointAdd = nullptr;
    QToolButton *btRoadPointEdit = nullptr;
    QToolButton *btRoadPointShow = nullptr;
    QLineEdit *edDispatcher = nullptr;
    QLineEdit *edTachgraph = nullptr;
    QFrame *pTicketRegister = nullptr;
    QFrame *pCombustionStd = nullptr;
    // Start of the stock service, kept as a day without time.
    TDateTimePicker *dtpDate = nullptr;
    // End of the stock service; unchecked means the vehicle is still on stock.
    TDateTimePicker *dtpValidTo = nullptr;
    QFrame *pPlaceNo = nullptr;
    QLineEdit *edSitPlaceNo = nullptr;
    QLineEdit *edStandPlaceNo = nullptr;
    QLineEdit *edDMC = nullptr;
    QFrame *pBusPC = nullptr;
    QFrame *pTowningType = nullptr;
    QComboBox *cbTowingType = nullptr;
    QTreeWidget *lviewServises = nullptr;
    QToolButton *tbServiceShow = nullptr;
    QToolButton *tbServiceAdd = nullptr;
    QToolButton *tbServiceDelete = nullptr;
    QToolButton *tbServiceEdit = nullptr;
    QTreeWidget *lviewDocuments = nullptr;
    QTreeWidget *lviewFinancialSecurityDocuments = nullptr;
    QAction *actAdd = nullptr;
    QAction *actDelete = nullptr;
    QAction *actEdit = nullptr;
    QAction *actProperties = nullptr;
    QLineEdit *edID = nullptr;
    QLineEdit *edCompany_ID = nullptr;
};
