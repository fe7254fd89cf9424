// The person editor's controls: the sheets in their order, the main sheet's groups and the marks
// of its fields.
#include "residents/widgets/editor/PersonEditorFrame.h"

#include "core/app/Globals.h"
#include "core/lpc/LPCCityCardValidDateParameters.h"
#include "core/lpc/LPCpersonEditorElementsRequiredParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "residents/model/DriverTypeXDriverDoc.h"
#include "residents/model/Person.h"
#include "residents/model/PersonAttributes.h"
#include "residents/widgets/reductions/PersonReductionsSheet.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/ControlChanges.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/DateTimePicker.h"
#include "ui/widgets/Named.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QScrollArea>
#include <QSplitter>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace {

// BuildMainSheet lays these boxes out three to a row, so six fill two whole rows; the object names
// and the number handed to AttributeClicked run from 1, while the loop and chbAttr run from 0.
constexpr int AttributeBoxes = 6;

// A length of 0 leaves the line edit's own limit in place. The field is returned without a parent:
// whichever layout or group takes it in becomes its owner.
QLineEdit *Edit(const char *aName, int aMaxLength = 0)
{
    auto *edit = Named(new QLineEdit, aName);
    if (aMaxLength > 0)
        edit->setMaxLength(aMaxLength);
    return edit;
}

QLineEdit *DigitsEdit(const char *aName, int aMaxLength = 0)
{
    QLineEdit *edit = Edit(aName, aMaxLength);
    // The whole text has to match, and the star lets it be empty, so a field can always be
    // cleared. The validator holds back what is typed, not what setText puts in from code. It is a
    // child of the edit and is deleted with it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    return edit;
}

// aWhenShown: a picker of a group most person types hide, its date field made when first shown or
// read.
TDateTimePicker *Picker(const char *aName, bool aCheckBox = true, bool aWhenShown = false)
{
    auto *picker = Named(aWhenShown ? TDateTimePicker::MadeWhenShown() : new TDateTimePicker, aName);
    picker->SetShowCheckbox(aCheckBox);
    return picker;
}

// The buddy is set by hand because a form row made from two widgets does not link them itself.
// Without aName the label keeps an empty object name, so it cannot be looked up by one.
QLabel *Label(const QString &aCaption, QWidget *aBuddy, const char *aName = nullptr)
{
    auto *label = new QLabel(aCaption);
    if (aName)
        label->setObjectName(QLatin1String(aName));
    label->setBuddy(aBuddy);
    return label;
}

QTreeWidget *ListView(const char *aName)
{
    auto *view = Named(new QTreeWidget, aName);
    view->setRootIsDecorated(false);
    view->setHeaderHidden(false);
    view->setColumnCount(1);
    view->setHeaderLabels({QString()});
    return view;
}

// With no content the sheet still gets its layout. BuildSheetContents relies on that: its fill
// step adds to aSheet->layout() without testing it, so a sheet made some other way would need a
// layout of its own first.
QWidget *SheetWith(QWidget *aContent, const char *aName)
{
    auto *sheet = Named(new QWidget, aName);
    auto *layout = new QVBoxLayout(sheet);
    layout->setContentsMargins(4, 4, 4, 4);
    if (aContent)
        layout->addWidget(aContent);
    return sheet;
}

// The controls Tab stops at for aField: the field itself, or for a panel that takes no focus (a date
// picker with its switch) the outermost focusable controls inside it, in their order.
QList<QWidget *> PersonFieldStops(QWidget *aField)
{
    // A field that takes focus stands for itself, and whatever lies inside it is not looked at.
    // The pointer is used unchecked, so a field must have been built before it is chained.
    if (aField->focusPolicy() != Qt::NoFocus)
        return {aField};
    QList<QWidget *> stops;
    for (QWidget *child : aField->findChildren<QWidget *>()) {
        // The search goes through all depths, so it also meets parts that are windows of their
        // own, such as popups; these are no stops within the panel. Hidden controls are kept on
        // purpose of the chain: Qt passes over them while they are hidden, and they have their
        // place once shown.
        if (child->focusPolicy() == Qt::NoFocus || child->isWindow())
            continue;
        // Climb from the child towards aField, looking for a focusable control on the way. With a
        // combo box in a panel and a line edit inside the combo, the combo is kept and the line
        // edit dropped, since the combo already stands for it. aField itself is not counted.
        bool inner = false;
        for (QWidget *up = child->parentWidget(); up && up != aField; up = up->parentWidget())
            inner = inner || up->focusPolicy() != Qt::NoFocus;
        if (!inner)
            stops.append(child);
    }
    return stops;
}

// The pages with their captions added to aTabs. A tab bar lays out all its tabs again at each tab
// added (to find the one under the mouse), measuring every caption: the captions are given once the
// pages are in, and the tab bar measures them once, when it is first laid out.
void AddPages(QTabWidget *aTabs, const QList<QWidget *> &aPages, const QStringList &aCaptions)
{
    for (QWidget *page : aPages)
        aTabs->addTab(page, QString());
    // Captions pair with pages by position, so aCaptions needs at least as many entries as aPages.
    // The tab is looked up by its page rather than taken as i, which stays right if aTabs already
    // held other tabs.
    for (qsizetype i = 0; i < aPages.size(); ++i)
        aTabs->setTabText(aTabs->indexOf(aPages.at(i)), aCaptions.at(i));
}

// Tab through aFields in their order, from aPrevious (when given) on.
void ChainPersonFields(const std::vector<QWidget *> &aFields, QWidget *aPrevious = nullptr)
{
    QWidget *previous = aPrevious;
    for (QWidget *field : aFields) {
        for (QWidget *stop : PersonFieldStops(field)) {
            // The very first stop has nothing before it when no aPrevious is given and only starts
            // the chain. For a field A followed by a panel holding B and C, the calls made are A
            // to B, then B to C. A panel without stops leaves previous as it was, so the chain
            // closes over it.
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
}

// The control Tab stops at before aControl.
QWidget *PreviousStop(QWidget *aControl)
{
    QWidget *previous = aControl->previousInFocusChain();
    // The focus chain is a ring that also holds labels, panels and other widgets Tab skips. If
    // nothing else in the ring takes focus, the walk comes back round and aControl itself is
    // returned, never null.
    while (previous != aControl && previous->focusPolicy() == Qt::NoFocus)
        previous = previous->previousInFocusChain();
    return previous;
}

} // namespace

// The order of the steps matters: BuildOtherSheets puts the still empty tabMain into PageControl,
// BuildMainSheet then fills it, and only after that can the fields be chained, marked and
// connected. The employment, profile and certificate groups are not made here but in
// BuildTypeGroups, so their members have to be tested for null until then.
TframePersonEditor::TframePersonEditor(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("framePersonEditor"));
    resize(900, 460);
    PageControl = Named(new QTabWidget(this), "PageControl");
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(PageControl);

    // The sheets hang on the frame (in its window's font) before the main one is filled: a filled
    // sheet put in its place later would take the font over, and be polished, control by control.
    tabMain = Named(new QWidget, "tabMain");
    BuildOtherSheets();
    BuildMainSheet(tabMain);
    BuildStreetCombos();
    connect(btPhoto, &QPushButton::clicked, this, &TframePersonEditor::btPhotoClick);
    // Chaining reads the focus policy of each listed field and links widgets that must share a
    // window, so it comes after the main sheet is built and hung in the frame.
    ChainMainSheet(true);
    RegisterErrorMarks();
    ConnectPeselHandlers();

    CardParams = LoadSharedLPCParameters<TLPCCityCardValidDateParameters>();

    // BuildTypeGroups asks this object whether profiles are visible and does not test the pointer,
    // so it must not be called before this line has run.
    fDriverTypeXDriverDoc = Create<TDriverTypeXDriverDocTypeMgr>();
    // Exactly 1 turns this on; any other value of the setting counts as off.
    fMainAddress = RegisteredAddressEnabled() == 1;
    fApplicant = Create<TPerson>();
}

void TframePersonEditor::ChainMainSheet(bool aPeselFirst)
{
    // The main sheet in reading order: the personal data column by column, the address, the
    // remarks, then the right-hand side. The identifying PESEL (or NIP, with its switch) is typed
    // right after the name where it comes first, else where it stands on the screen, at the top of
    // the right-hand side.
    const std::initializer_list<QWidget *> identity{edDriverPESEL, edDriverNIP, rbPESEL, rbNIP, cbNoPesel};
    std::vector<QWidget *> fields{edDriverFirstName,
                                  edDriverLastName,
                                  edDriverPhone,
                                  edDriverMobilePhone,
                                  edDriverEmail,
                                  dtDriverDateOfBirth,
                                  edBirthPlace,
                                  edDriverCitizenship,
                                  edDriverIDCardNumber,
                                  edDriverIssuedBy,
                                  edDriverPassportNumber,
                                  pcAddress,
                                  edDriverZipCode,
                                  edDriverPlace,
                                  BitBtnPlace,
                                  BitBtnPlaceClear,
                                  BitBtn3,
                                  edDriverAddress,
                                  cbxAddrStreet,
                                  cbxAddrBuilding,
                                  edAddrNr,
                                  cbAddress,
                                  memDriverDescription,
                                  cboxNotSityPerson,
                                  edDriverBankAccountNo,
                                  btPhoto};
    // The offsets depend on the list above. From the front, 2 skips the first and last name, so
    // the identity controls precede edDriverPhone; from the end, 2 leaves edDriverBankAccountNo
    // and btPhoto after them. Of the 26 fields that is index 2 or index 24. A field added at
    // either end of the list means adjusting the matching offset.
    const auto at = aPeselFirst ? fields.begin() + 2 : fields.end() - 2;
    fields.insert(at, identity);
    ChainPersonFields(fields);
}

TframePersonEditor::~TframePersonEditor() = default;

void TframePersonEditor::BuildMainSheet(QWidget *aSheet)
{
    // The sheet goes into its scroll area, and that into the sheet, while it is still empty, and each
    // group is made on it: a filled one put in its place would be measured again, field by field, in
    // the font of the editor window that holds the frame.
    panMainSheet = Named(new QWidget, "panMainSheet");
    sbMainSheet = Named(new QScrollArea, "sbMainSheet");
    sbMainSheet->setFrameShape(QFrame::NoFrame);
    // A scroll area accepts focus by default and would be an extra stop for Tab between the
    // sheet's fields.
    sbMainSheet->setFocusPolicy(Qt::NoFocus);
    sbMainSheet->setWidgetResizable(true);
    sbMainSheet->setWidget(panMainSheet);
    // The tab's own background shows through, as on the other sheets.
    panMainSheet->setAutoFillBackground(false);
    sbMainSheet->viewport()->setAutoFillBackground(false);
    auto *sheet = new QVBoxLayout(aSheet);
    sheet->setContentsMargins(0, 0, 0, 0);
    sheet->addWidget(sbMainSheet);

    // The sheet never squeezes its groups below their least size, where a form's fields would
    // cover their labels: on a window too small it scrolls instead.
    auto *layout = new QHBoxLayout(panMainSheet);
    layout->setContentsMargins(4, 4, 4, 4);
    // Spare width is shared 3 to 2 between the personal data and the right-hand column, as far as
    // their least widths allow.
    layout->addWidget(BuildPersonalGroup(), 3);
    auto *right = new QVBoxLayout;
    right->setSpacing(4);
    layout->addLayout(right, 2);
    right->addWidget(BuildPeselPanel());
    // The employment, profile and certificate groups go between the PESEL panel and the attribute
    // boxes when a person's type first shows them.
    fRightColumn = right;

    panAttributes = Named(new QWidget(panMainSheet), "panAttributes");
    panAttributes->hide();
    auto *attributes = new QGridLayout(panAttributes);
    attributes->setContentsMargins(4, 2, 4, 2);
    for (int i = 0; i < AttributeBoxes; ++i) {
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("chbAttr%1").arg(i + 1));
        // Row and column come from the running index: i = 4 gives row 1, column 1, and that box is
        // named chbAttr5.
        attributes->addWidget(box, i / 3, i % 3);
        // The clicked signal comes from the user's action only, so loading a person with
        // setChecked does not run AttributeClicked. The index is captured by value, as the loop
        // variable is gone by the time the box is clicked.
        connect(box, &QCheckBox::clicked, this, [this, i](bool aChecked) { AttributeClicked(i + 1, aChecked); });
        chbAttr.append(box);
    }
    right->addWidget(panAttributes);
    // The closing stretch keeps the column's contents at the top. BuildTypeGroups inserts its
    // groups by index above panAttributes, so the stretch stays last.
    right->addStretch(1);
}

// Widens the frame and its window by the same amount when the main sheet needs more width than it
// has; it never narrows them and leaves the height alone. The sheet's least width is read at the
// time of the call, so groups made afterwards are not counted.
void TframePersonEditor::FitWindowToMainSheet()
{
    // What lies around the sheet's contents in the frame: the tab pane's frame and room for the
    // vertical scroll bar.
    const int paneFrame = 2 * PageControl->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, PageControl);
    const int scrollBar = sbMainSheet->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, sbMainSheet);
    // An example: a sheet needing 950, a pane frame of 2 on each side and a scroll bar of 16 give
    // 950 + 4 + 16 + 4 = 974. A frame already that wide is left as it is.
    const int wanted = panMainSheet->minimumSizeHint().width() + paneFrame + scrollBar + 4;
    if (wanted <= width())
        return;
    TfrmBaseEditor *window = Window();
    // The width the window has beyond the frame. It stays constant while both grow together, so it
    // is taken off the screen's width below; without a window it is 0.
    const int chrome = window ? window->width() - width() : 0;
    const QScreen *screen = window && window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    // The main window's frame and a floating editor's panel take some room beside the editor.
    const int widest = screen ? screen->availableGeometry().width() - chrome - 40 : wanted;
    // With wanted at 974, the frame at 900 and 20 of window around it, a screen 1280 wide allows
    // 1220 and the frame grows by 74. A screen 960 wide allows just 900, so nothing grows and the
    // sheet scrolls sideways. With no screen known, the wanted width is the limit.
    const int grown = std::min(wanted, widest) - width();
    if (grown <= 0)
        return;
    resize(width() + grown, height());
    if (window)
        window->resize(window->width() + grown, window->height());
}

QGroupBox *TframePersonEditor::BuildPersonalGroup()
{
    gbPersonData = Named(new QGroupBox(QStringLiteral(" Dane osobowe "), panMainSheet), "gbPersonData");
    edDriverFirstName = Edit("edDriverFirstName", 20);
    SetControlTag(edDriverFirstName, RequiredControlTag);
    edDriverLastName = Edit("edDriverLastName", 30);
    SetControlTag(edDriverLastName, RequiredControlTag);

    // There are two address tabs but a single address panel, which starts on the first page;
    // pcPost begins with an empty layout. Both pages get a layout without margins, so the panel
    // can sit in either of them the same way.
    pcAddress = Named(new QTabWidget(gbPersonData), "pcAddress");
    pcPlace = Named(new QWidget, "pcPlace");
    pcPost = Named(new QWidget, "pcPost");
    SetControlTag(pcPost, 1);
    for (QWidget *page : {pcPlace, pcPost})
        (new QVBoxLayout(page))->setContentsMargins(0, 0, 0, 0);
    AddPages(pcAddress, {pcPlace, pcPost},
             {QStringLiteral("Adres zameldowania"), QStringLiteral("Adres zamieszkania")});
    BuildAddressPanel();
    pcPlace->layout()->addWidget(pAddress);
    cbAddress = Named(new QCheckBox(QStringLiteral("adres zameldowania inny niż zamieszkania")), "cbAddress");
    // Bound to clicked, not toggled: setting the box from code while a person is loaded does not
    // start cbAddressClick.
    connect(cbAddress, &QCheckBox::clicked, this, &TframePersonEditor::cbAddressClick);
    // Connected once the pages are in, because adding the first page to an empty tab widget
    // already emits currentChanged and would run the handler before the rest of the sheet exists.
    connect(pcAddress, &QTabWidget::currentChanged, this, &TframePersonEditor::pcAddressChange);

    edDriverPhone = Edit("edDriverPhone", 20);
    edDriverMobilePhone = Edit("edDriverMobilePhone", 20);
    edDriverEmail = Edit("edDriverEmail", 100);
    dtDriverDateOfBirth = Picker("dtDriverDateOfBirth");
    edBirthPlace = Edit("edBirthPlace", 100);
    edDriverCitizenship = Edit("edDriverCitizenship", 100);
    edDriverIDCardNumber = Edit("edDriverIDCardNumber", 20);
    edDriverIssuedBy = Edit("edDriverIssuedBy", 50);
    edDriverPassportNumber = Edit("edDriverPassportNumber", 20);
    memDriverDescription = Named(new QPlainTextEdit, "memDriverDescription");
    // Otherwise Tab would type a tab character into the remarks, and the order set by
    // ChainMainSheet would stop here.
    memDriverDescription->setTabChangesFocus(true);
    memDriverDescription->setMaximumHeight(60);
    cboxNotSityPerson = Named(new QCheckBox(QStringLiteral("odmowa wydania karty")), "cboxNotSityPerson");

    auto *left = new QFormLayout;
    left->addRow(Label(QStringLiteral("Imię"), edDriverFirstName), edDriverFirstName);
    left->addRow(Label(QStringLiteral("Nazwisko"), edDriverLastName), edDriverLastName);
    left->addRow(Label(QStringLiteral("Telefon"), edDriverPhone), edDriverPhone);
    left->addRow(Label(QStringLiteral("Telefon kom."), edDriverMobilePhone), edDriverMobilePhone);
    left->addRow(Label(QStringLiteral("Adres e-mail"), edDriverEmail), edDriverEmail);
    auto *rightForm = new QFormLayout;
    rightForm->addRow(Label(QStringLiteral("Data urodzenia"), dtDriverDateOfBirth), dtDriverDateOfBirth);
    rightForm->addRow(Label(QStringLiteral("Miejsce urodzenia"), edBirthPlace), edBirthPlace);
    rightForm->addRow(Label(QStringLiteral("Obywatelstwo"), edDriverCitizenship), edDriverCitizenship);
    rightForm->addRow(Label(QStringLiteral("Numer dowodu"), edDriverIDCardNumber), edDriverIDCardNumber);
    rightForm->addRow(Label(QStringLiteral("Wydany przez"), edDriverIssuedBy), edDriverIssuedBy);
    rightForm->addRow(Label(QStringLiteral("Numer paszportu"), edDriverPassportNumber), edDriverPassportNumber);

    // A gap of their own between the captions and their fields, whatever the style gives.
    left->setHorizontalSpacing(6);
    rightForm->setHorizontalSpacing(6);
    auto *grid = new QGridLayout(gbPersonData);
    grid->setVerticalSpacing(4);
    grid->setHorizontalSpacing(10);
    grid->addLayout(left, 0, 0);
    grid->addLayout(rightForm, 0, 1);
    grid->addWidget(pcAddress, 1, 0, 1, 2);
    grid->addWidget(cbAddress, 2, 0, 1, 2);
    auto *remarks = new QFormLayout;
    remarks->setHorizontalSpacing(6);
    remarks->addRow(Label(QStringLiteral("Uwagi"), memDriverDescription), memDriverDescription);
    grid->addLayout(remarks, 3, 0, 1, 2);
    grid->addWidget(cboxNotSityPerson, 4, 0, 1, 2);
    // Row 5 is empty and takes all spare height, which keeps rows 0 to 4 together at the top when
    // the sheet is taller than its contents.
    grid->setRowStretch(5, 1);
    return gbPersonData;
}

// Every type shows the employment group except those listed, so a type unknown here shows it too.
// The range from ptResident to ptDataErased is inclusive and rests on the numeric order of the
// constants: a type numbered between them loses the group without being named.
bool TframePersonEditor::ShowsEmployment(int aPersonType)
{
    return !(aPersonType == 12 || aPersonType == 13 ||
             (aPersonType >= TPerson::ptResident && aPersonType <= TPerson::ptDataErased) ||
             aPersonType == TPerson::ptPassenger || aPersonType == 100);
}

// Makes the groups the given type needs and that do not exist yet. The null tests keep each group
// single, so calling this for every person loaded is cheap; a group once made stays when the next
// person is of another type. The profile group depends on the setting alone, not on aPersonType.
void TframePersonEditor::BuildTypeGroups(int aPersonType)
{
    QList<QGroupBox *> built;
    if (!gbPersonInfo && ShowsEmployment(aPersonType))
        built.append(BuildEmploymentGroup());
    if (!gbProfiles && fDriverTypeXDriverDoc->IsPersonProfileVisible())
        built.append(BuildProfileGroup());
    if (!gbReductionDoc && aPersonType == TPerson::ptPassenger)
        built.append(BuildCertificateGroup());
    for (QGroupBox *group : built) {
        // In the column's order whatever was made first, each below the PESEL panel and the groups
        // above it that are made.
        int index = fRightColumn->indexOf(pPesel) + 1;
        // Counting starts just below pPesel, at 1 when the panel is first in the column. A
        // certificate group made while the employment group exists and the profile group does not
        // gets 1 + 1 + 0 = 2. Groups made in the same call are already set as members, but built
        // lists them in column order, so those counted above have been inserted by then.
        for (const QGroupBox *above : {gbPersonInfo, gbProfiles, gbReductionDoc}) {
            if (above == group)
                break;
            index += above ? 1 : 0;
        }
        fRightColumn->insertWidget(index, group);
        // A new child goes on top of its siblings; this moves it below the attribute panel in the
        // stacking order. Both must be children of panMainSheet for this to work, which is why
        // each group is made with that parent.
        group->stackUnder(panAttributes);
        // Tab reaches the group's fields before the attribute boxes below it, whenever it was made.
        ChainPersonFields({group}, PreviousStop(chbAttr.first()));
        // The first loading watches every control of the frame; a later one only its new groups.
        if (fWatchingChanges)
            WatchControlChanges(*group, [this](QObject *aControl) { ControlChanged(aControl); });
    }
}

// The employment group keeps its rows at fixed tops, which the loading moves by the rules.
QGroupBox *TframePersonEditor::BuildEmploymentGroup()
{
    gbPersonInfo = Named(new QGroupBox(QStringLiteral(" Dane zatrudnienia "), panMainSheet), "gbPersonInfo");
    // The rows are placed by hand without a layout, so the group cannot work out its least width
    // from them. The rightmost control, btnClearCompany, ends at 305 + 24 = 329, which 340 holds.
    // The figure also reaches FitWindowToMainSheet through the sheet's minimum size, so widening a
    // row means raising it.
    gbPersonInfo->setMinimumWidth(340);
    const auto labelAt = [this](QLabel *aLabel, const char *aName) {
        aLabel->setObjectName(QLatin1String(aName));
        aLabel->setParent(gbPersonInfo);
        aLabel->setGeometry(8, 0, 125, 18);
        return aLabel;
    };
    // Like the labels, each control starts at top 0, and only its left edge and width are settled
    // here. They become children before the group is first shown, so they appear along with it
    // without a show of their own.
    const auto controlAt = [this](QWidget *aControl, int aLeft, int aWidth) {
        aControl->setParent(gbPersonInfo);
        aControl->setGeometry(aLeft, 0, aWidth, 24);
        return aControl;
    };
    edDriverCompany = Edit("edDriverCompany");
    edDriverCompany->setReadOnly(true);
    SetControlTag(edDriverCompany, RequiredControlTag);
    lbCompany = labelAt(Label(QStringLiteral("Firma"), edDriverCompany), "lbCompany");
    controlAt(edDriverCompany, 135, 140);
    BitBtnCompany = Named(new QToolButton, "BitBtnCompany");
    BitBtnCompany->setText(QStringLiteral("..."));
    controlAt(BitBtnCompany, 278, 24);
    btnClearCompany = Named(new QToolButton, "btnClearCompany");
    btnClearCompany->setToolTip(QStringLiteral("Wyczyść firmę"));
    btnClearCompany->setText(QStringLiteral("X"));
    controlAt(btnClearCompany, 305, 24);
    btnClearCompany->hide();

    edDriverCompanyGov = Edit("edDriverCompanyGov");
    edDriverCompanyGov->setReadOnly(true);
    lbCompanyGov = labelAt(Label(QStringLiteral("Urząd prowadzący rejestr"), edDriverCompanyGov), "lbCompanyGov");
    controlAt(edDriverCompanyGov, 135, 140);
    BitBtnCompanyGov = Named(new QToolButton, "BitBtnCompanyGov");
    BitBtnCompanyGov->setText(QStringLiteral("..."));
    controlAt(BitBtnCompanyGov, 278, 24);

    edDriverIDNumber = DigitsEdit("edDriverIDNumber");
    SetControlTag(edDriverIDNumber, RequiredControlTag);
    lbDriverIDNumber = labelAt(Label(QStringLiteral("Numer pracownika"), edDriverIDNumber), "lbDriverIDNumber");
    controlAt(edDriverIDNumber, 135, 140);
    edDriverIDNumberHRSystem = Edit("edDriverIDNumberHRSystem", 15);
    SetControlTag(edDriverIDNumberHRSystem, RequiredControlTag);
    lbDriverIDNumberHRSystem =
        labelAt(Label(QStringLiteral("Nr ewidencyjny"), edDriverIDNumberHRSystem), "lbDriverIDNumberHRSystem");
    controlAt(edDriverIDNumberHRSystem, 135, 140);
    edPosition = Edit("edPosition", 40);
    lbPosition = labelAt(Label(QStringLiteral("Stanowisko"), edPosition), "lbPosition");
    controlAt(edPosition, 135, 140);
    dtHRSystemStartDate = Picker("dtHRSystemStartDate", true, true);
    lbHRSystemStartDate =
        labelAt(Label(QStringLiteral("Wpis do ewidencji"), dtHRSystemStartDate), "lbHRSystemStartDate");
    controlAt(dtHRSystemStartDate, 135, 140);
    dtHRSystemEndDate = Picker("dtHRSystemEndDate", true, true);
    lbHRSystemEndDate =
        labelAt(Label(QStringLiteral("Skreślenie z ewidencji"), dtHRSystemEndDate), "lbHRSystemEndDate");
    controlAt(dtHRSystemEndDate, 135, 140);

    pSuspended = Named(new QWidget(gbPersonInfo), "pSuspended");
    edSuspendedDateFrom = Picker("edSuspendedDateFrom", true, true);
    edSuspendedDateTo = Picker("edSuspendedDateTo", true, true);
    auto *suspended = new QFormLayout(pSuspended);
    suspended->setContentsMargins(0, 0, 0, 0);
    suspended->addRow(Label(QStringLiteral("Uprawnienia zawieszone od"), edSuspendedDateFrom), edSuspendedDateFrom);
    suspended->addRow(Label(QStringLiteral("Uprawnienia zawieszone do"), edSuspendedDateTo), edSuspendedDateTo);
    pSuspended->setGeometry(8, 0, 320, 52);
    pSuspended->hide();

    pRoadPoint = Named(new QWidget(gbPersonInfo), "pRoadPoint");
    auto *roadPoint = new QHBoxLayout(pRoadPoint);
    roadPoint->setContentsMargins(0, 0, 0, 0);
    roadPoint->addWidget(new QLabel(QStringLiteral("Miejsce pracy")));
    pRoadPoint->setGeometry(8, 0, 320, 24);
    pRoadPoint->hide();
    // Called when all rows and both panels exist, since until then they lie on top of one another
    // at top 0.
    PlaceEmploymentRows();

    connect(BitBtnCompany, &QToolButton::clicked, this, &TframePersonEditor::BitBtnCompanyClick);
    connect(btnClearCompany, &QToolButton::clicked, this, &TframePersonEditor::btnClearCompanyClick);
    connect(BitBtnCompanyGov, &QToolButton::clicked, this, &TframePersonEditor::BitBtnCompanyGovClick);
    // Their marks come before the personal data's, as the group stands before them on the sheet.
    const auto mark = [this](QWidget *aControl, const QString &aMessage) {
        // The anchor is the first name's mark, which RegisterErrorMarks adds in the constructor,
        // so this group may only be built after that. It is not the first mark there: those of the
        // e-mail, PESEL, NIP, date of birth and bank account are added ahead of it.
        fErrors.Insert(edDriverFirstName, aControl, aMessage);
    };
    mark(edDriverCompany, QStringLiteral("Firma|Pole nie może być puste.|0"));
    mark(edDriverCompanyGov, QStringLiteral("Urząd|Pole nie może być puste.|0"));
    mark(edDriverIDNumber, QStringLiteral("Numer pracownika|Pole nie może być puste i wprowadzona wartość musi być "
                                          "unikatowa i większa od zera.|0"));
    // The heading is read from the label now, giving "Nr ewidencyjny" as its first part. A caption
    // changed later does not alter a text already put together.
    mark(edDriverIDNumberHRSystem, lbDriverIDNumberHRSystem->text() + QStringLiteral("|Pole nie może być puste.|0"));
    return gbPersonInfo;
}

QGroupBox *TframePersonEditor::BuildProfileGroup()
{
    gbProfiles = Named(new QGroupBox(QStringLiteral(" Profil "), panMainSheet), "gbProfiles");
    // An explicit hide outlasts being put into a layout, which shows only widgets that were not
    // hidden this way. The group thus stays out of sight in the column until code shows it; the
    // certificate group does the same, while the employment group is not hidden when made.
    gbProfiles->hide();
    edProfileNr = Edit("edProfileNr");
    edProfileStart = Picker("edProfileStart", true, true);
    edProfileEnd = Picker("edProfileEnd", true, true);
    auto *form = new QFormLayout(gbProfiles);
    form->addRow(Label(QStringLiteral("Unikatowy numer profilu"), edProfileNr), edProfileNr);
    form->addRow(Label(QStringLiteral("Data utworzenia profilu"), edProfileStart), edProfileStart);
    form->addRow(Label(QStringLiteral("Data usunięcia profilu"), edProfileEnd), edProfileEnd);
    fErrors.Add(edProfileNr, QStringLiteral("Nr profilu|Pole musi być unikatowe.|0"));
    return gbProfiles;
}

QGroupBox *TframePersonEditor::BuildCertificateGroup()
{
    gbReductionDoc = Named(new QGroupBox(QStringLiteral(" Poświadczenie ulgi "), panMainSheet), "gbReductionDoc");
    gbReductionDoc->hide();
    edReductionDoc = Edit("edReductionDoc");
    // Made without the switch the other pickers have, and with its date field left until it is
    // first shown or read, as few person types need it.
    dtpReductionDoc = Picker("dtpReductionDoc", false, true);
    auto *certificate = new QHBoxLayout(gbReductionDoc);
    certificate->addWidget(Label(QStringLiteral("Nr dokumentu"), edReductionDoc));
    certificate->addWidget(edReductionDoc, 1);
    certificate->addWidget(Label(QStringLiteral("ważny do"), dtpReductionDoc));
    certificate->addWidget(dtpReductionDoc);
    return gbReductionDoc;
}

QWidget *TframePersonEditor::BuildPeselPanel()
{
    pPesel = Named(new QWidget(panMainSheet), "pPesel");
    edDriverPESEL = DigitsEdit("edDriverPESEL", 11);
    lbDriverPESEL = Label(QStringLiteral("PESEL"), edDriverPESEL, "lbDriverPESEL");
    cbNoPesel = Named(new QCheckBox(QStringLiteral("  Brak nr PESEL")), "cbNoPesel");
    cbNoPesel->hide();
    pPeselNIP = Named(new QWidget, "pPeselNIP");
    rbPESEL = Named(new QRadioButton(QStringLiteral("PESEL")), "rbPESEL");
    rbNIP = Named(new QRadioButton(QStringLiteral("NIP")), "rbNIP");
    auto *switchLayout = new QHBoxLayout(pPeselNIP);
    switchLayout->setContentsMargins(0, 0, 0, 0);
    switchLayout->addWidget(rbPESEL);
    switchLayout->addWidget(rbNIP);
    pPeselNIP->hide();
    edDriverNIP = Edit("edDriverNIP");
    edDriverNIP->hide();
    // The two buttons share a parent and so exclude each other: going from PESEL to NIP also
    // unchecks rbPESEL, and this one connection covers both directions. Unlike clicked, toggled
    // also fires when code changes the choice. Neither button is checked at the start, so the
    // handler first runs when rbPESEL itself changes.
    connect(rbPESEL, &QRadioButton::toggled, this, &TframePersonEditor::PeselOrNipChosen);
    edDriverBankAccountNo = DigitsEdit("edDriverBankAccountNo", 50);
    btPhoto = Named(new QPushButton(QStringLiteral("Fotografia")), "btPhoto");
    btPhoto->setToolTip(QStringLiteral("Ustaw zdjęcie"));

    auto *grid = new QGridLayout(pPesel);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(lbDriverPESEL, 0, 0);
    // Two controls share each of the first two cells: the PESEL label with the switch, and the
    // PESEL field with the NIP field. A grid allows this but draws them over each other, so one of
    // each pair has to be hidden; at the start it is the switch and the NIP field.
    grid->addWidget(pPeselNIP, 0, 0);
    grid->addWidget(edDriverPESEL, 0, 1);
    grid->addWidget(edDriverNIP, 0, 1);
    grid->addWidget(cbNoPesel, 0, 2);
    grid->addWidget(Label(QStringLiteral("Konto bankowe"), edDriverBankAccountNo), 1, 0);
    grid->addWidget(edDriverBankAccountNo, 1, 1);
    grid->addWidget(btPhoto, 0, 3, 2, 1);
    return pPesel;
}

// The sheets in their order with their captions; the main sheet's and the reductions sheet's contents
// are there from the start, the others' are made by BuildSheetContents.
void TframePersonEditor::BuildOtherSheets()
{
    tsWorkHistory = SheetWith(nullptr, "tsWorkHistory");
    tsOSKHistry = SheetWith(nullptr, "tsOSKHistry");
    tabDocuments = SheetWith(nullptr, "tabDocuments");
    tsKategorie = SheetWith(nullptr, "tsKategorie");
    ts1 = SheetWith(nullptr, "ts1");
    fReductionsSheet = new TPersonReductionsSheet;
    tsReduction = SheetWith(fReductionsSheet, "tsReduction");
    tsWWW = SheetWith(nullptr, "tsWWW");
    tabGroups = SheetWith(nullptr, "tabGroups");
    tsCard = SheetWith(nullptr, "tsCard");
    tsEmCards = SheetWith(nullptr, "tsEmCards");
    tsDataShare = SheetWith(nullptr, "tsDataShare");
    tsEmailSmsHistory = SheetWith(nullptr, "tsEmailSmsHistory");

    // Sheets and captions are parallel lists of 13 entries: tsReduction at index 6 belongs to
    // "Ulgi" at index 6. A sheet added, removed or moved in one list needs the same change in the
    // other, or the captions after it shift. tabMain must already exist, as its pointer is copied
    // here.
    fSheets = {tabMain,   tsWorkHistory, tsOSKHistry, tabDocuments, tsKategorie,      ts1, tsReduction, tsWWW,
               tabGroups, tsCard,        tsEmCards,   tsDataShare,  tsEmailSmsHistory};
    fSheetCaptions = {QStringLiteral("Dane podstawowe"),
                      QStringLiteral("Zatrudnienie"),
                      QStringLiteral("Przypisanie do OSK"),
                      QStringLiteral("Dokumenty"),
                      QStringLiteral("Kategorie"),
                      QStringLiteral("Zaświadczenia"),
                      QStringLiteral("Ulgi"),
                      QStringLiteral("Przypisani mieszkańcy"),
                      QStringLiteral("Grupy"),
                      QStringLiteral("Karty"),
                      QStringLiteral("EM-Karty"),
                      QStringLiteral("Udostępnienia danych"),
                      QStringLiteral("Historia wiadomości")};
    AddPages(PageControl, fSheets, fSheetCaptions);
    BuildWWWSheet();
    // Adding the first page changes the current tab, so connecting any earlier would call
    // PageControlChange in a frame that is still being built.
    connect(PageControl, &QTabWidget::currentChanged, this, &TframePersonEditor::PageControlChange);
}

// To be run once: the flag is set but not tested here, so the caller has to look at it. A second
// run would add another set of lists to the same sheets and point the members at the new ones.
// Until the first run the list members made here must not be used.
void TframePersonEditor::BuildSheetContents()
{
    fSheetContentsBuilt = true;
    // Adds the content to the layout SheetWith gave the sheet, which also makes the sheet its
    // owner. It hands the content back as a plain QWidget, so the callers cast it to the
    // QTreeWidget that ListView made.
    const auto fill = [](QWidget *aSheet, QWidget *aContent) {
        aSheet->layout()->addWidget(aContent);
        return aContent;
    };
    lvJobHistory = static_cast<QTreeWidget *>(fill(tsWorkHistory, ListView("lvJobHistory")));
    lvOSKHistory = static_cast<QTreeWidget *>(fill(tsOSKHistry, ListView("lvOSKHistory")));

    lviewDocuments = ListView("lviewDocuments");
    panDocuments = SheetWith(lviewDocuments, "panDocuments");
    lviewDocumentsApplicant = ListView("lviewDocumentsApplicant");
    panDocumentsApplicant = SheetWith(lviewDocumentsApplicant, "panDocumentsApplicant");
    // Both lists are wrapped in panels of their own, so the splitter divides the sheet between
    // panels, the person's documents above and the applicant's below, and either panel can be
    // hidden whole.
    splDocuments = Named(new QSplitter(Qt::Vertical), "splDocuments");
    splDocuments->addWidget(panDocuments);
    splDocuments->addWidget(panDocumentsApplicant);
    fill(tabDocuments, splDocuments);

    lviewCategory = static_cast<QTreeWidget *>(fill(tsKategorie, ListView("lviewCategory")));
    auto *certificates = Named(new QTabWidget, "pcCertificates");
    certificates->addTab(new QWidget, QStringLiteral("Zaświadczenie o wpisie instruktora do ewidencji"));
    certificates->addTab(new QWidget, QStringLiteral("Legitymacja instruktora"));
    fill(ts1, certificates);
    lviewGroups = static_cast<QTreeWidget *>(fill(tabGroups, ListView("lviewGroups")));
    lvEmCards = static_cast<QTreeWidget *>(fill(tsEmCards, ListView("lvEmCards")));
    lvDataShare = static_cast<QTreeWidget *>(fill(tsDataShare, ListView("lvDataShare")));
    lvEmailSmsHistory = static_cast<QTreeWidget *>(fill(tsEmailSmsHistory, ListView("lvEmailSmsHistory")));
    BuildTabSheets();
    BuildCardSheets();
}

// Needs the main sheet's fields, so it follows their building, and it must come before
// BuildTypeGroups, whose employment marks are inserted relative to the first name's. The profile
// number's mark is simply added after these.
void TframePersonEditor::RegisterErrorMarks()
{
    // Each text has three parts separated by bars: a heading, the message and a closing 0. A new
    // mark should keep all three, and neither heading nor message can contain a bar of its own.
    fErrors.Add(edDriverEmail, QStringLiteral("Email|Błędnie wprowadzony Email.|0"));
    fErrors.Add(edDriverPESEL, QStringLiteral("PESEL|Błednie wprowadzony PESEL.|0"));
    fErrors.Add(edDriverNIP, QStringLiteral("NIP|Błednie wprowadzony NIP.|0"));
    fErrors.Add(dtDriverDateOfBirth, QStringLiteral("Data drodzenia|Data lub PESEL muszą być podane.|0"));
    fErrors.Add(edDriverBankAccountNo, QStringLiteral("BankAccountNo|Błednie wprowadzony Konto bankowe.|0"));
    fErrors.Add(edDriverFirstName, QStringLiteral("Imię|Pole nie może być puste.|0"));
    fErrors.Add(edDriverLastName, QStringLiteral("Nazwisko|Pole nie może być puste.|0"));
    fErrors.Add(edDriverAddress, QStringLiteral("Adres|Pole nie może być puste.|0"));
    fErrors.Add(edDriverZipCode, QStringLiteral("Kod pocztowy|Pole nie może być puste.|0"));
    fErrors.Add(edDriverPlace, QStringLiteral("Miejscowość|Pole nie może być puste.|0"));
}
