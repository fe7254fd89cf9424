/*
 * Builds the controls of the vehicle editor and connects them to its actions. The constructor
 * reads the dictionaries, creates four tabs, lets one method fill each of the first three, and
 * only then fills the category list and registers the error messages, since both need finished
 * controls. Small helpers create labels, fields, buttons and lists with uniform settings. Signals
 * lead to the frame's own methods, so no vehicle is touched here; values arrive later, when a
 * vehicle is loaded.
 */
#include "companies/widgets/BusFrame.h"

#include "companies/model/BasicBusses.h"
#include "companies/model/BusTypeXBusDoc.h"
#include "companies/widgets/BusDocumentFrame.h"
#include "companies/widgets/BusServiceFrame.h"
#include "core/app/MainDM.h"
#include "core/dictionaries/BasicParam.h"
#include "core/dictionaries/BasicParamList.h"
#include "core/objects/AutoDBTransActions.h"
#include "core/objects/DataModuleCalls.h"
#include "core/objects/ItemScreens.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"
#include "territory/model/RoadPoint.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/choice/VQChoiceForms.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/DateTimePicker.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The label has no parent yet; it gets one when the layout holding it is attached to a widget.
QLabel *BusLabel(const QString &aCaption, QWidget *aBuddy)
{
    auto *label = new QLabel(aCaption);
    label->setBuddy(aBuddy);
    return label;
}

// The maximum length also cuts text set from code, so a longer stored value would be shown
// shortened.
QLineEdit *BusLineEdit(const QString &aName, int aMaxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(aName);
    edit->setMaxLength(aMaxLength);
    return edit;
}

// The pattern also accepts empty text, which saving turns into 0. The validator limits typing and
// pasting but not setText. With the four digits used here the largest entry is 9999, far below the
// limits of int.
QLineEdit *BusDigitsEdit(const QString &aName, int aMaxLength)
{
    QLineEdit *edit = BusLineEdit(aName, aMaxLength);
    // The field is the validator's parent and frees it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

QToolButton *BusButton(const QString &aName, const QString &aCaption)
{
    auto *button = new QToolButton;
    button->setObjectName(aName);
    button->setText(aCaption);
    return button;
}

// A panel of a field whose buttons carry no behaviour.
QFrame *BusInertPanel(const QString &aName, const QString &aCaption, const QString &aEditName, int aButtons)
{
    auto *panel = new QFrame;
    panel->setObjectName(aName);
    QLineEdit *edit = BusLineEdit(aEditName, 100);
    edit->setReadOnly(true);
    auto *row = new QHBoxLayout(panel);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(BusLabel(aCaption, edit));
    row->addWidget(edit, 1);
    // The buttons get an empty object name and stay disabled; the count only fixes how many are
    // drawn.
    for (int i = 0; i < aButtons; ++i) {
        QToolButton *button = BusButton(QString(), QStringLiteral("..."));
        button->setEnabled(false);
        row->addWidget(button);
    }
    return panel;
}

// A flat list without expand marks. Single selection matters, because the frame's actions work on
// one current row.
QTreeWidget *BusList(const QString &aName, const QStringList &aColumns)
{
    auto *list = new QTreeWidget;
    list->setObjectName(aName);
    list->setRootIsDecorated(false);
    list->setHeaderLabels(aColumns);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// The initialisers create the rules and both dictionaries before any control exists. The rules are
// not read here, as they depend on the type of the vehicle loaded later.
TframeBus::TframeBus(QWidget *aParent)
    : TframeBaseEditor(aParent), fBusTypeXBusDoc(Create<TBusTypeXBusDocTypeMgr>()),
      FBusServiceTypeList(TBasicParamList::New(bpkBusServiceType)), fBusTowingType(TBusTowingTypeList::New())
{
    setObjectName(QStringLiteral("frameBus"));
    // An unreadable dictionary is logged and the frame is still built, possibly with an empty
    // category list. An exception from the first read skips the second one.
    try {
        if (!FBusServiceTypeList->ReadFromDatabase(0))
            qCWarning(lcServerAccess) << "vehicle service types unreadable";
        if (!fBusTowingType->ReadFromDatabase(0))
            qCWarning(lcServerAccess) << "vehicle categories unreadable";
    } catch (const std::exception &e) {
        qCWarning(lcServerAccess).noquote() << "vehicle dictionaries unreadable:" << e.what();
    }

    pcBus = new QTabWidget;
    pcBus->setObjectName(QStringLiteral("pcBus"));
    tsBase = new QWidget;
    tsServices = new QWidget;
    tsDocuments = new QWidget;
    tsHidden = new QWidget;
    // The order of these calls fixes the tab numbers 0 to 3, which DoPrepareInterface and
    // eventFilter use to show or hide pages. A tab inserted in between would shift them.
    pcBus->addTab(tsBase, QStringLiteral("Dane podstawowe"));
    pcBus->addTab(tsServices, QStringLiteral("Serwisy"));
    pcBus->addTab(tsDocuments, QStringLiteral("Dokumenty/Tytuł własności"));
    pcBus->addTab(tsHidden, QStringLiteral("Ukryty"));
    pcBus->setTabVisible(3, false);
    // These create the controls used further down: cbTowingType and the fields registered with
    // fErrors must exist before they are reached.
    BuildBasePage(tsBase);
    BuildServicesPage(tsServices);
    BuildDocumentsPage(tsDocuments);
    // The two ID fields are filled on load for viewing; GetValuesFromInterface doesn't read them
    // back.
    edID = BusLineEdit(QStringLiteral("edID"), 20);
    edCompany_ID = BusLineEdit(QStringLiteral("edCompany_ID"), 20);
    auto *hidden = new QFormLayout(tsHidden);
    hidden->addRow(BusLabel(QStringLiteral("ID"), edID), edID);
    hidden->addRow(BusLabel(QStringLiteral("Company_ID"), edCompany_ID), edCompany_ID);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(pcBus);

    TStringList categories;
    fBusTowingType->ToStrings(categories, true, 0, 0, true);
    // Each entry carries a pointer to its category object, from which loading and saving take the
    // ID. The combo box does not own these objects; fBusTowingType has to stay alive.
    for (int i = 0; i < categories.Count(); ++i)
        cbTowingType->addItem(categories.Strings(i), QVariant::fromValue(static_cast<void *>(categories.Objects(i))));

    // Validate can only mark controls registered here. The texts are starting values: those of the
    // side and registration numbers are replaced at run time, depending on which check failed.
    fErrors.Add(edBrandName, QStringLiteral("Marka|Pole nie może być puste.|0"));
    fErrors.Add(edModelName, QStringLiteral("Model|Pole nie może być puste.|0"));
    fErrors.Add(edBusNumber, QStringLiteral("Nr boczny|Pole nie może być puste.|0"));
    fErrors.Add(edBusRegistrationNumber, QStringLiteral("Nr rejestracyjny|Pole nie może być puste.|0"));
    fErrors.Add(mBrand, QStringLiteral("Pole marka nie może być puste.|0"));
    fErrors.Add(dtpValidTo,
                QStringLiteral("Data zdjęcia ze stanu|Data zdjęcia musi być późniejsza od daty przyjęcia.|0"));
    fErrors.Add(edVIN, QStringLiteral("VIN|Nr musi być unikatowy.|0"));
}

// Defaulted here and not in the header, as destroying the unique_ptr members needs the complete
// types included above.
TframeBus::~TframeBus() = default;

// Creates the controls first, grouped in panels that can be hidden as a whole, and puts them on
// the page at the end. The panels' visibility is decided for each vehicle in DoPrepareInterface.
void TframeBus::BuildBasePage(QWidget *aPage)
{
    edBusNumber = BusLineEdit(QStringLiteral("edBusNumber"), 10);
    // Sends the field's key presses through eventFilter, which waits for the combination that
    // reveals the hidden tab.
    edBusNumber->installEventFilter(this);
    edBusRegistrationNumber = BusLineEdit(QStringLiteral("edBusRegistrationNumber"), 10);
    edVIN = BusLineEdit(QStringLiteral("edVIN"), 17);
    for (QLineEdit *upper : {edBusRegistrationNumber, edVIN})
        connect(upper, &QLineEdit::textEdited, upper, [upper](const QString &aText) {
            const int position = upper->cursorPosition();
            upper->setText(aText.toUpper());
            upper->setCursorPosition(position);
        });
    edProductionYear = BusDigitsEdit(QStringLiteral("edProductionYear"), 4);
    auto *top = new QFormLayout;
    top->addRow(BusLabel(QStringLiteral("Nr boczny"), edBusNumber), edBusNumber);
    top->addRow(BusLabel(QStringLiteral("Nr rejestracyjny"), edBusRegistrationNumber), edBusRegistrationNumber);
    top->addRow(BusLabel(QStringLiteral("VIN"), edVIN), edVIN);
    top->addRow(BusLabel(QStringLiteral("Rok produkcji"), edProductionYear), edProductionYear);

    pBrandModel = new QFrame;
    pBrandModel->setObjectName(QStringLiteral("pBrandModel"));
    edBrandName = BusLineEdit(QStringLiteral("edBrandName"), 100);
    edModelName = BusLineEdit(QStringLiteral("edModelName"), 100);
    auto *brandModel = new QHBoxLayout(pBrandModel);
    brandModel->setContentsMargins(0, 0, 0, 0);
    brandModel->addWidget(BusLabel(QStringLiteral("Marka"), edBrandName));
    brandModel->addWidget(edBrandName, 1);
    brandModel->addWidget(BusLabel(QStringLiteral("Model"), edModelName));
    brandModel->addWidget(edModelName, 1);
    for (const auto &[name, caption] : {std::pair{"bitChoiceGroup", "wybierz..."}, std::pair{"btAddGroup", "dodaj ..."},
                                        std::pair{"btShowGroup", "właściwości ..."}}) {
        // The captions contain Polish letters and are decoded as UTF-8; the object names are plain
        // ASCII.
        QToolButton *button = BusButton(QLatin1String(name), QString::fromUtf8(caption));
        button->setEnabled(false);
        brandModel->addWidget(button);
    }

    pBrand = new QFrame;
    pBrand->setObjectName(QStringLiteral("pBrand"));
    mBrand = new QPlainTextEdit;
    mBrand->setObjectName(QStringLiteral("mBrand"));
    // Tab moves on to the next field instead of inserting a tab character into the text.
    mBrand->setTabChangesFocus(true);
    mBrand->setMaximumHeight(48);
    // QPlainTextEdit has no maximum length of its own, so the limit is added from outside.
    LimitPlainTextLength(mBrand, 100);
    auto *brand = new QFormLayout(pBrand);
    brand->setContentsMargins(0, 0, 0, 0);
    brand->addRow(BusLabel(QStringLiteral("Marka"), mBrand), mBrand);

    edDescription = new QPlainTextEdit;
    edDescription->setObjectName(QStringLiteral("edDescription"));
    edDescription->setTabChangesFocus(true);
    edDescription->setMaximumHeight(56);
    LimitPlainTextLength(edDescription, 500);
    edCurrentMilage = NewBusMilageEdit(QStringLiteral("edCurrentMilage"));
    dtpCurrentMilageDate = new TDateTimePicker;
    dtpCurrentMilageDate->setObjectName(QStringLiteral("dtpCurrentMilageDate"));
    dtpCurrentMilageDate->SetShowCheckbox(true);
    // Connected after the date picker exists, because MilageChanged uses it. valueChanged is also
    // emitted when code sets a new value, which is why AddService needs its flag.
    connect(edCurrentMilage, &QDoubleSpinBox::valueChanged, this, [this] { MilageChanged(); });
    edRoadPoint = BusLineEdit(QStringLiteral("edRoadPoint"), 100);
    // The name can only come from the vehicle or from the choice window, so the text and the
    // stored ID can't drift apart through typing.
    edRoadPoint->setReadOnly(true);
    btRoadPointChoice = BusButton(QStringLiteral("btRoadPointChoice"), QStringLiteral("wybierz..."));
    btRoadPointAdd = BusButton(QStringLiteral("btRoadPointAdd"), QStringLiteral("dodaj ..."));
    btRoadPointEdit = BusButton(QStringLiteral("btRoadPointEdit"), QStringLiteral("edytuj ..."));
    btRoadPointShow = BusButton(QStringLiteral("btRoadPointShow"), QStringLiteral("właściwości ..."));
    connect(btRoadPointChoice, &QToolButton::clicked, this, [this] { ChooseRoadPoint(); });
    edDispatcher = BusLineEdit(QStringLiteral("edDispatcher"), 30);
    edTachgraph = BusLineEdit(QStringLiteral("edTachgraph"), 20);
    auto *panel2 = new QFormLayout;
    panel2->addRow(BusLabel(QStringLiteral("Opis"), edDescription), edDescription);
    auto *milage = new QHBoxLayout;
    milage->addWidget(edCurrentMilage, 1);
    milage->addWidget(new QLabel(QStringLiteral("Data rejestracji przebiegu")));
    milage->addWidget(dtpCurrentMilageDate, 1);
    panel2->addRow(BusLabel(QStringLiteral("Aktualny przebieg"), edCurrentMilage), milage);
    auto *roadPoint = new QHBoxLayout;
    roadPoint->addWidget(edRoadPoint, 1);
    for (QToolButton *button : {btRoadPointChoice, btRoadPointAdd, btRoadPointEdit, btRoadPointShow})
        roadPoint->addWidget(button);
    panel2->addRow(BusLabel(QStringLiteral("Miejsce postoju"), edRoadPoint), roadPoint);
    panel2->addRow(BusLabel(QStringLiteral("Dyspozytornia"), edDispatcher), edDispatcher);
    panel2->addRow(BusLabel(QStringLiteral("Typ tachografu"), edTachgraph), edTachgraph);

    // Only the panels are kept as members, as no more than their visibility changes; the fields
    // inside are never filled by this frame.
    pTicketRegister = BusInertPanel(QStringLiteral("pTicketRegister"), QStringLiteral("Bileterka"),
                                    QStringLiteral("edTicketRegister"), 3);
    pCombustionStd = BusInertPanel(QStringLiteral("pCombustionStd"), QStringLiteral("Norma paliwowa"),
                                   QStringLiteral("edCombustionStandard"), 4);
    dtpDate = new TDateTimePicker;
    dtpDate->setObjectName(QStringLiteral("dtpDate"));
    dtpValidTo = new TDateTimePicker;
    dtpValidTo->setObjectName(QStringLiteral("dtpValidTo"));
    // The check box tells "taken off stock" from "still on stock". The start date has none,
    // because each stock service gets one.
    dtpValidTo->SetShowCheckbox(true);
    auto *stock = new QHBoxLayout;
    stock->addWidget(BusLabel(QStringLiteral("Data przyjęcia na stan"), dtpDate));
    stock->addWidget(dtpDate, 1);
    stock->addWidget(BusLabel(QStringLiteral("Data zdjęcia ze stanu"), dtpValidTo));
    stock->addWidget(dtpValidTo, 1);

    pPlaceNo = new QFrame;
    pPlaceNo->setObjectName(QStringLiteral("pPlaceNo"));
    edSitPlaceNo = BusDigitsEdit(QStringLiteral("edSitPlaceNo"), 4);
    edStandPlaceNo = BusDigitsEdit(QStringLiteral("edStandPlaceNo"), 4);
    edDMC = BusLineEdit(QStringLiteral("edDMC"), 10);
    auto *places = new QHBoxLayout(pPlaceNo);
    places->setContentsMargins(0, 0, 0, 0);
    places->addWidget(BusLabel(QStringLiteral("L. miejsc siedzących"), edSitPlaceNo));
    places->addWidget(edSitPlaceNo);
    places->addWidget(BusLabel(QStringLiteral("L. miejsc stojących"), edStandPlaceNo));
    places->addWidget(edStandPlaceNo);
    places->addWidget(BusLabel(QStringLiteral("D.M.C"), edDMC));
    places->addWidget(edDMC);
    pBusPC =
        BusInertPanel(QStringLiteral("pBusPC"), QStringLiteral("Komputer pokładowy"), QStringLiteral("edBusPC"), 3);
    pTowningType = new QFrame;
    pTowningType->setObjectName(QStringLiteral("pTowningType"));
    cbTowingType = new QComboBox;
    cbTowingType->setObjectName(QStringLiteral("cbTowingType"));
    auto *towing = new QFormLayout(pTowningType);
    towing->setContentsMargins(0, 0, 0, 0);
    towing->addRow(BusLabel(QStringLiteral("Kategoria pojazdu"), cbTowingType), cbTowingType);

    // Attaching the layout makes the page the parent of all controls placed in it. A hidden panel
    // takes up no room, so the fields below move up, and the stretch at the end keeps everything
    // at the top.
    auto *layout = new QVBoxLayout(aPage);
    layout->addLayout(top);
    layout->addWidget(pBrandModel);
    layout->addWidget(pBrand);
    layout->addLayout(panel2);
    layout->addWidget(pTicketRegister);
    layout->addWidget(pCombustionStd);
    layout->addLayout(stock);
    layout->addWidget(pPlaceNo);
    layout->addWidget(pBusPC);
    layout->addWidget(pTowningType);
    layout->addStretch(1);
}

// Showing and editing share EditService and differ only in its read-only argument. Each change of
// the selection updates the buttons.
void TframeBus::BuildServicesPage(QWidget *aPage)
{
    lviewServises = BusList(QStringLiteral("lviewServises"),
                            {QStringLiteral("Data od"), QStringLiteral("Data do"), QStringLiteral("Typ")});
    tbServiceShow = BusButton(QStringLiteral("tbServiceShow"), QStringLiteral("Właściwości"));
    tbServiceAdd = BusButton(QStringLiteral("tbServiceAdd"), QStringLiteral("Dodaj"));
    tbServiceDelete = BusButton(QStringLiteral("tbServiceDelete"), QStringLiteral("Usuń"));
    tbServiceEdit = BusButton(QStringLiteral("tbServiceEdit"), QStringLiteral("Edytuj"));
    // Starts disabled because no row is selected yet; UpdateServiceButtons takes over on the first
    // load.
    tbServiceDelete->setEnabled(false);
    connect(tbServiceShow, &QToolButton::clicked, this, [this] { EditService(true); });
    connect(tbServiceAdd, &QToolButton::clicked, this, [this] { AddService(); });
    connect(tbServiceDelete, &QToolButton::clicked, this, [this] { DeleteService(); });
    connect(tbServiceEdit, &QToolButton::clicked, this, [this] { EditService(false); });
    connect(lviewServises, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateServiceButtons(); });
    connect(lviewServises, &QTreeWidget::itemDoubleClicked, this, [this] {
        // A double click follows the state of the edit button, so it does nothing in read-only
        // mode or without a selected row.
        if (tbServiceEdit->isEnabled())
            EditService(false);
    });
    auto *buttons = new QHBoxLayout;
    for (QToolButton *button : {tbServiceShow, tbServiceAdd, tbServiceDelete, tbServiceEdit})
        buttons->addWidget(button);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(aPage);
    layout->addLayout(buttons);
    layout->addWidget(lviewServises, 1);
}

// Builds two lists: the vehicle's own documents with their actions, and below it the company's
// financial-security documents, which have no actions and no signal handlers.
void TframeBus::BuildDocumentsPage(QWidget *aPage)
{
    lviewDocuments = BusList(QStringLiteral("lviewDocuments"), {QStringLiteral("Data"), QStringLiteral("Ważne do"),
                                                                QStringLiteral("Typ"), QStringLiteral("Opis")});
    lviewFinancialSecurityDocuments =
        BusList(QStringLiteral("lviewFinancialSecurityDocuments"),
                {QStringLiteral("Data"), QStringLiteral("Ważne do"), QStringLiteral("Opis")});
    auto *buttons = new QHBoxLayout;
    // Creates an action and its button together. The tag is captured by value, since the
    // connection outlives this call, and it must match a case in DocumentAction.
    const auto action = [this, buttons](const QString &aName, const QString &aCaption, int aTag) {
        auto *result = new QAction(aCaption, this);
        result->setObjectName(aName);
        result->setData(aTag);
        connect(result, &QAction::triggered, this, [this, aTag] { DocumentAction(aTag); });
        auto *button = new QToolButton;
        // Drops the first three letters of the action's name, so "actAdd" gives a button called
        // "tbAdd".
        button->setObjectName(QStringLiteral("tb") + aName.mid(3));
        // The button takes its text and enabled state from the action, so UpdateDocumentActions
        // has to change the actions only.
        button->setDefaultAction(result);
        button->setToolButtonStyle(Qt::ToolButtonTextOnly);
        buttons->addWidget(button);
        return result;
    };
    actAdd = action(QStringLiteral("actAdd"), QStringLiteral("Dodaj"), 1);
    actEdit = action(QStringLiteral("actEdit"), QStringLiteral("Edytuj"), 2);
    actDelete = action(QStringLiteral("actDelete"), QStringLiteral("Usuń"), 3);
    actProperties = action(QStringLiteral("actProperties"), QStringLiteral("Właściwości"), 4);
    buttons->addStretch(1);
    connect(lviewDocuments, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateDocumentActions(); });
    connect(lviewDocuments, &QTreeWidget::itemDoubleClicked, this, [this] {
        // Obeys the same condition as the edit button; a double click can't open the editor in
        // read-only mode.
        if (actEdit->isEnabled())
            DocumentAction(2);
    });
    auto *layout = new QVBoxLayout(aPage);
    layout->addLayout(buttons);
    // The stretch factors 2 and 1 give the vehicle's documents about twice the height of the
    // company's list when the page grows.
    layout->addWidget(lviewDocuments, 2);
    layout->addWidget(new QLabel(QStringLiteral("Zabezpieczenia finansowe przedsiębiorcy")));
    layout->addWidget(lviewFinancialSecurityDocuments, 1);
}
