/*
 * Edits one TBusPCCityCard device together with the web user attached to it: company, serial
 * number, permission group, period of validity and the functions the user may use.
 * DoPrepareInterface copies the device into the controls, and GetValuesFromInterface copies them
 * back, merging the ticked functions into the device's privilege list. The ids of the device, the
 * web user and the company have no control of their own and are kept in fields, so the company
 * chosen in btnCompanyClick and the text shown for it must change together. Validate marks every
 * wrong field in one pass. Password or PIN changes go through a separate screen at once, not
 * through the device object.
 */
#include "companies/widgets/BusPCMobileEditor.h"

#include "companies/model/BusPCCityCard.h"
#include "companies/model/BusPCGroup.h"
#include "companies/model/HTTPUserPrivilege.h"
#include "companies/widgets/CompanyChoice.h"
#include "core/app/Globals.h"
#include "core/objects/DatabaseItemList.h"
#include "core/util/UserMessages.h"
#include "platform/variant/Variant.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

namespace {

// The three texts belong to one frame, that of edUuid; Validate swaps them depending on which
// serial check failed.
const QString SerialMark = QStringLiteral("E-Nr seryjny / UUID|Pole nie może być puste.|0");
const QString SerialCharactersMark =
    QStringLiteral("E-Nr seryjny / UUID|Pole nie może zawierać przerw ani polskich znaków.|0");
const QString SerialUniqueMark = QStringLiteral("E-Nr seryjny / UUID|Pole musi być unikatowe.|0");

// Line edits take no line breaks, also when pasted: parameter texts are split at them.
QLineEdit *DeviceEdit(QWidget *aParent, const QString &aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(aName);
    // Cleaning the text with setText fires this handler a second time, but that text has no breaks
    // left and the recursion ends there. AB, a line break and CD become ABCD.
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit](const QString &aText) {
        if (aText.contains(QLatin1Char('\r')) || aText.contains(QLatin1Char('\n'))) {
            QString kept = aText;
            kept.remove(QLatin1Char('\r'));
            kept.remove(QLatin1Char('\n'));
            edit->setText(kept);
        }
    });
    return edit;
}

// A QDateEdit always holds some date and cannot be empty, which is why each end of the period has
// a check box beside it saying whether the date counts.
QDateEdit *DeviceDate(QWidget *aParent, const QString &aName)
{
    auto *date = new QDateEdit(QDate::currentDate(), aParent);
    date->setObjectName(aName);
    date->setCalendarPopup(true);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    return date;
}

} // namespace

// Refuses a space and the Polish letters in either case. An empty serial passes, so the caller has
// to test for that first, as Validate does.
bool BusPCSerialHasRefusedCharacter(const QString &aSerial)
{
    static const QString refused = QStringLiteral(" ąćęłńóśźż");
    // The refused set holds small letters only, so the serial is lowered first: ABŁ1 becomes abł1
    // and is caught by ł.
    const QString lower = QLocale(QLocale::Polish).toLower(aSerial);
    for (const QChar c : refused)
        if (lower.contains(c))
            return true;
    return false;
}

TframeBusPCMobile::TframeBusPCMobile(QWidget *aParent)
    : TframeBaseEditor(aParent), edCompany(DeviceEdit(this, QStringLiteral("edCompany"))),
      btnCompany(new QToolButton(this)), edUuid(DeviceEdit(this, QStringLiteral("edUuid"))),
      edImei(DeviceEdit(this, QStringLiteral("edImei"))),
      edMacAddress(DeviceEdit(this, QStringLiteral("edMacAddress"))),
      edPhoneNumber(DeviceEdit(this, QStringLiteral("edPhoneNumber"))), memDesc(new QPlainTextEdit(this)),
      edProgVer(DeviceEdit(this, QStringLiteral("edProgVer"))), cbBusPCGroup(new QComboBox(this)),
      cbActivated(new QCheckBox(QStringLiteral("Aktywny"), this)),
      cbBlocked(new QCheckBox(QStringLiteral("Zablokowany"), this)), cbValidFrom(new QCheckBox(this)),
      dtpValidFrom(DeviceDate(this, QStringLiteral("dtpValidFrom"))), cbValidTo(new QCheckBox(this)),
      dtpValidTo(DeviceDate(this, QStringLiteral("dtpValidTo"))), edMail(DeviceEdit(this, QStringLiteral("edMail"))),
      lblFunctions(new QLabel(QStringLiteral("Funkcje urządzenia"), this)), clistFunctions(new QListWidget(this)),
      rbPIN(new QRadioButton(QStringLiteral("PIN"), this)), rbPassword(new QRadioButton(QStringLiteral("Hasło"), this)),
      btnPasswordReset(new QPushButton(QStringLiteral("Resetuj"), this))
{
    setObjectName(QStringLiteral("frameBusPCMobile"));
    resize(560, 600);
    btnCompany->setObjectName(QStringLiteral("btnCompany"));
    btnCompany->setText(QStringLiteral("..."));
    memDesc->setObjectName(QStringLiteral("memDesc"));
    memDesc->setTabChangesFocus(true);
    memDesc->setMaximumHeight(60);
    cbBusPCGroup->setObjectName(QStringLiteral("cbBusPCGroup"));
    cbActivated->setObjectName(QStringLiteral("cbActivated"));
    cbBlocked->setObjectName(QStringLiteral("cbBlocked"));
    // The box is never shown and its state is never read; GetValuesFromInterface writes false for
    // the blocked flag whatever it holds.
    cbBlocked->hide();
    cbValidFrom->setObjectName(QStringLiteral("cbValidFrom"));
    cbValidTo->setObjectName(QStringLiteral("cbValidTo"));
    lblFunctions->setObjectName(QStringLiteral("lblFunctions"));
    clistFunctions->setObjectName(QStringLiteral("clistFunctions"));
    rbPIN->setObjectName(QStringLiteral("rbPIN"));
    rbPassword->setObjectName(QStringLiteral("rbPassword"));
    btnPasswordReset->setObjectName(QStringLiteral("btnPasswordReset"));
    // The casts give the list one element type, as the controls are of different classes.
    for (QWidget *required :
         {static_cast<QWidget *>(edUuid), static_cast<QWidget *>(edMail), static_cast<QWidget *>(cbBusPCGroup)})
        SetControlTag(required, RequiredControlTag);

    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    int row = 0;
    // Adds one captioned line and moves row on, so the order of the calls is the order on the
    // form. The control spans columns 1 to 3, or 1 and 2 when an extra widget takes column 3. The
    // lines built by hand below have to advance row themselves.
    const auto labelled = [&](const QString &aCaption, QWidget *aControl, QWidget *aExtra = nullptr) {
        auto *label = new QLabel(aCaption, this);
        label->setBuddy(aControl);
        layout->addWidget(label, row, 0);
        layout->addWidget(aControl, row, 1, 1, aExtra ? 2 : 3);
        if (aExtra)
            layout->addWidget(aExtra, row, 3);
        ++row;
    };
    labelled(QStringLiteral("Firma"), edCompany, btnCompany);
    labelled(QStringLiteral("Nr seryjny / UUID"), edUuid);
    labelled(QStringLiteral("IMEI"), edImei);
    labelled(QStringLiteral("Adres MAC"), edMacAddress);
    labelled(QStringLiteral("Nr telefonu"), edPhoneNumber);
    labelled(QStringLiteral("Opis"), memDesc);
    labelled(QStringLiteral("Wersja oprogramowania"), edProgVer);
    labelled(QStringLiteral("Uprawnienia"), cbBusPCGroup);
    layout->addWidget(cbActivated, row, 1);
    layout->addWidget(cbBlocked, row, 2);
    ++row;
    auto *period = new QHBoxLayout;
    period->addWidget(cbValidFrom);
    period->addWidget(dtpValidFrom);
    period->addWidget(new QLabel(QStringLiteral("do"), this));
    period->addWidget(cbValidTo);
    period->addWidget(dtpValidTo);
    period->addStretch(1);
    layout->addWidget(new QLabel(QStringLiteral("Aktywny od"), this), row, 0);
    layout->addLayout(period, row++, 1, 1, 3);
    labelled(QStringLiteral("E-mail"), edMail);
    layout->addWidget(lblFunctions, row++, 0, 1, 4);
    layout->addWidget(clistFunctions, row, 0, 1, 4);
    // The function list takes the spare height; row is advanced only after its stretch has been
    // set.
    layout->setRowStretch(row++, 1);
    auto *reset = new QHBoxLayout;
    // The two radio buttons share this form as parent, and Qt makes such buttons exclude each
    // other without a button group.
    reset->addWidget(rbPIN);
    reset->addWidget(new QLabel(QStringLiteral("lub"), this));
    reset->addWidget(rbPassword);
    reset->addStretch(1);
    reset->addWidget(btnPasswordReset);
    layout->addLayout(reset, row, 0, 1, 4);

    connect(btnCompany, &QToolButton::clicked, this, &TframeBusPCMobile::btnCompanyClick);
    connect(btnPasswordReset, &QPushButton::clicked, this, &TframeBusPCMobile::btnPasswordResetClick);
    // Each control that Validate marks is registered here with its message.
    fErrors.Add(edCompany, QStringLiteral("Firma|Pole nie może być puste.|0"));
    fErrors.Add(cbBusPCGroup, QStringLiteral("Uprawnienia|Pole nie może być puste.|0"));
    fErrors.Add(edUuid, SerialMark);
    fErrors.Add(edMail, QStringLiteral("E-mail|Pole nie może być puste.|0"));
    fErrors.Add(dtpValidFrom, QStringLiteral("Aktywny od|Niepoprawnie zdefiniowany okres.|0"));
    fErrors.Add(dtpValidTo, QStringLiteral("Aktywny do|Niepoprawnie zdefiniowany okres.|0"));
}

TframeBusPCMobile::~TframeBusPCMobile() = default;

// Resets the ids along with the controls, so nothing of the previous device remains for Validate
// or the password reset to use. Most controls are left editable, and DoPrepareInterface limits
// them afterwards.
void TframeBusPCMobile::Clear()
{
    fId = 0;
    fHttpUserId = 0;
    fCompanyID = 0;
    for (QLineEdit *edit : {edUuid, edImei, edMacAddress, edPhoneNumber, edMail}) {
        edit->clear();
        SetReadOnlyToControls(false, edit);
    }
    memDesc->clear();
    SetReadOnlyToControls(false, memDesc);
    edProgVer->clear();
    edProgVer->setReadOnly(true);
    edCompany->clear();
    // The company name cannot be typed, because the text alone would not change fCompanyID; it is
    // set through btnCompanyClick.
    SetReadOnlyToControls(true, edCompany);
    btnCompany->setEnabled(true);
    cbBusPCGroup->clear();
    cbBusPCGroup->setEnabled(true);
    // The value 0 behind this entry is what Validate refuses, so leaving it selected counts as no
    // choice.
    cbBusPCGroup->addItem(QStringLiteral("_wybierz"), 0);
    cbBusPCGroup->setCurrentIndex(0);
    cbActivated->setEnabled(true);
    cbActivated->setChecked(false);
    for (QCheckBox *box : {cbValidFrom, cbValidTo}) {
        box->setEnabled(true);
        box->setChecked(false);
    }
    for (QDateEdit *date : {dtpValidFrom, dtpValidTo}) {
        date->setEnabled(true);
        date->setDate(QDate::currentDate());
    }
    clistFunctions->clear();
    rbPIN->setChecked(true);
    // Stays off until a device with a web user is shown, since a reset needs that user's id.
    btnPasswordReset->setEnabled(false);
}

// Clear makes controls editable, so the read-only state is applied at the end, after filling. An
// item of another type leaves the cleared form.
void TframeBusPCMobile::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    SetReadOnly(AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    const auto *device = dynamic_cast<const TBusPCCityCard *>(DatabaseItem);
    if (device) {
        const bool withWebUser = device->HTTPUser_ID() > 0;
        clistFunctions->setVisible(withWebUser);
        lblFunctions->setVisible(withWebUser);
        QStringList captions;
        THTTPUserPrivilege::ReadHTTPUserPrivilegeCaptions(captions, dmMain());
        for (const QString &line : captions) {
            // A line such as 12=Abc gives the tag 12 and the caption Abc. Without an equals sign
            // the index is -1, and both mid(0) and left(-1) return the whole line, so the tag is 0
            // unless the line is itself a number.
            const qsizetype equals = line.indexOf(QLatin1Char('='));
            // Passing the list to the constructor adds the entry to it and makes the list its
            // owner.
            auto *entry = new QListWidgetItem(line.mid(equals + 1), clistFunctions);
            bool ok = false;
            const int tag = line.left(equals).toInt(&ok);
            // Entries with tag 0 can be ticked, but GetValuesFromInterface creates no privilege
            // for them.
            entry->setData(Qt::UserRole, ok ? tag : 0);
            entry->setFlags(entry->flags() | Qt::ItemIsUserCheckable);
            entry->setCheckState(Qt::Unchecked);
        }

        fId = device->Id();
        fHttpUserId = device->HTTPUser_ID();
        fCompanyID = device->Company_ID();
        edCompany->setText(device->Company_Name());
        // A device without a company is shown under the owner company, and that id is then written
        // back when the values are taken from the form.
        if (fCompanyID == 0) {
            fCompanyID = OwnerCompanyID();
            edCompany->setText(OwnerCompanyName());
        }
        edUuid->setText(device->BusPCSN());
        edImei->setText(device->IMEI());
        edMacAddress->setText(device->MacAddress());
        edPhoneNumber->setText(device->SIMPhoneNumber());
        edProgVer->setText(device->FirmwareVersion());
        memDesc->setPlainText(device->Description());
        cbActivated->setChecked(device->HTTPUser_Activated());
        edMail->setText(device->HTTPUser_Email());
        const struct
        {
            TDateTime day;
            QCheckBox *box;
            QDateEdit *date;
        } period[] = {{device->HTTPUser_ValidFrom(), cbValidFrom, dtpValidFrom},
                      {device->HTTPUser_ValidTo(), cbValidTo, dtpValidTo}};
        // A value above 0 means the date is set. Otherwise the box stays unticked and the date
        // control keeps today's date from Clear.
        for (const auto &entry : period) {
            entry.box->setChecked(entry.day.Value() > 0);
            if (entry.day.Value() > 0)
                entry.date->setDate(entry.day.ToQDateTime().date());
        }

        QStringList names;
        QList<int> values;
        // The names and values run in parallel: the value at position i is the group id of the
        // name at position i.
        TBusPCGroup::ReadFromDatabaseToStrings(names, values, dmMain());
        cbBusPCGroup->clear();
        for (int i = 0; i < names.size(); ++i)
            cbBusPCGroup->addItem(names.at(i), values.at(i));
        cbBusPCGroup->setCurrentIndex(0);
        // For a device that already has a group the first entry is dropped, which shifts the
        // others, so the group is found by its id and not by position. If the id is not in the
        // list, findData gives -1, nothing is selected and the group reads as 0, which Validate
        // refuses.
        if (device->BusPCGroup_ID() > 0) {
            cbBusPCGroup->removeItem(0);
            cbBusPCGroup->setCurrentIndex(cbBusPCGroup->findData(device->BusPCGroup_ID()));
        }

        if (withWebUser) {
            for (int i = 0; i < clistFunctions->count(); ++i) {
                QListWidgetItem *entry = clistFunctions->item(i);
                const int tag = entry->data(Qt::UserRole).toInt();
                for (const TDatabaseItem *item : *device->HTTPUserPrivileges()) {
                    // The cast is unchecked, so the list must hold nothing but THTTPUserPrivilege
                    // objects. A privilege that is held but not enabled leaves its entry unticked.
                    const auto *privilege = static_cast<const THTTPUserPrivilege *>(item);
                    if (privilege->TAG() == tag && privilege->ENABLED())
                        entry->setCheckState(Qt::Checked);
                }
            }
        }
        btnPasswordReset->setEnabled(!AReadOnly && withWebUser);
    }
    btnCompany->setEnabled(!AReadOnly);
    cbActivated->setEnabled(!AReadOnly);
    for (QWidget *control : {static_cast<QWidget *>(cbValidFrom), static_cast<QWidget *>(dtpValidFrom),
                             static_cast<QWidget *>(cbValidTo), static_cast<QWidget *>(dtpValidTo),
                             static_cast<QWidget *>(clistFunctions), static_cast<QWidget *>(cbBusPCGroup)})
        control->setEnabled(!AReadOnly);
    for (QLineEdit *edit : {edUuid, edImei, edMacAddress, edPhoneNumber, edMail})
        SetReadOnlyToControls(AReadOnly, edit);
    SetReadOnlyToControls(AReadOnly, memDesc);
    if (!AReadOnly)
        MarkRequiredControls(RequiredControlTag);
}

// Does no checking of its own; the values are taken as they stand in the controls. An item of
// another type is left untouched.
void TframeBusPCMobile::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *device = dynamic_cast<TBusPCCityCard *>(DatabaseItem);
    if (!device)
        return;
    device->SetCompany_ID(fCompanyID);
    device->SetCompany_Name(edCompany->text());
    device->SetBusPCSN(edUuid->text().trimmed());
    device->SetIMEI(edImei->text().trimmed());
    device->SetMacAddress(edMacAddress->text().trimmed());
    device->SetDescription(memDesc->toPlainText().trimmed());
    device->SetSIMPhoneNumber(edPhoneNumber->text());
    device->SetHTTPUser_Email(edMail->text());
    device->SetHTTPUser_Activated(cbActivated->isChecked());
    device->SetHTTPUser_Blocked(false);
    // An unticked box writes an empty TDateTime, even though the date control beside it still
    // shows a day.
    device->SetHTTPUser_ValidFrom(cbValidFrom->isChecked() ? TDateTime::FromQDate(dtpValidFrom->date()) : TDateTime());
    device->SetHTTPUser_ValidTo(cbValidTo->isChecked() ? TDateTime::FromQDate(dtpValidTo->date()) : TDateTime());
    device->SetBusPCGroup_ID(cbBusPCGroup->currentData().toInt());
    device->SetBusPCGroup_Name(cbBusPCGroup->currentText());
    // Without a web user there is nobody to hold privileges, so the function list is ignored.
    if (device->HTTPUser_ID() <= 0)
        return;
    // Merges ticks into the privileges already held. If tag 3 is held and now unticked, it stays
    // in the list but is disabled; if tag 5 is not held and is ticked, a new privilege is added;
    // if tag 7 is neither held nor ticked, nothing happens.
    for (int i = 0; i < clistFunctions->count(); ++i) {
        const QListWidgetItem *entry = clistFunctions->item(i);
        const int tag = entry->data(Qt::UserRole).toInt();
        const bool ticked = entry->checkState() == Qt::Checked;
        THTTPUserPrivilege *held = nullptr;
        for (TDatabaseItem *item : *device->HTTPUserPrivileges())
            if (static_cast<THTTPUserPrivilege *>(item)->TAG() == tag)
                held = static_cast<THTTPUserPrivilege *>(item);
        if (held) {
            // Only a real difference marks the device as changed, so saving an untouched form adds
            // no change here.
            if (held->ENABLED() != ticked) {
                held->SetENABLED(ticked);
                device->SetChanged(true);
            }
        } else if (tag > 0 && ticked) {
            std::unique_ptr<THTTPUserPrivilege> privilege = Create<THTTPUserPrivilege>();
            privilege->SetHTTPUSER_ID(device->HTTPUser_ID());
            privilege->SetTAG(tag);
            privilege->SetENABLED(true);
            // Ownership passes to the device's list, so the pointer is empty after this line.
            device->HTTPUserPrivileges()->Add(std::move(privilege));
            // The change is in a child object, so the device itself is flagged explicitly.
            device->SetChanged(true);
        }
    }
}

// Carries on after the first fault so that the user sees all wrong fields together. Frames from an
// earlier run are hidden first, otherwise a corrected field would stay marked.
bool TframeBusPCMobile::Validate()
{
    fErrors.HideAllErrorFrames();
    bool valid = true;
    const auto mark = [&](QWidget *aControl) {
        fErrors.SetFrameVisible(aControl, true);
        valid = false;
    };
    if (fCompanyID <= 0)
        mark(edCompany);
    if (cbBusPCGroup->currentData().toInt() <= 0)
        mark(cbBusPCGroup);
    if (edMail->text().trimmed().isEmpty())
        mark(edMail);
    // An earlier run may have left another message on this frame, so the one for an empty field is
    // put back before the checks.
    fErrors.SetFrameMessage(edUuid, SerialMark);
    const QString serial = edUuid->text().trimmed();
    if (serial.isEmpty()) {
        mark(edUuid);
    } else if (BusPCSerialHasRefusedCharacter(serial)) {
        fErrors.SetFrameMessage(edUuid, SerialCharactersMark);
        // The uniqueness check comes last in the chain, so it is asked only about a serial that is
        // filled in and has no refused characters.
        mark(edUuid);
    } else if (!TBusPCCityCard::UniqueBusPCSN(fId, serial, dmMain())) {
        fErrors.SetFrameMessage(edUuid, SerialUniqueMark);
        mark(edUuid);
    }
    // The dates are compared only when both ends count. The same day at both ends is accepted, and
    // a wrong period marks both controls.
    if (cbValidFrom->isChecked() && cbValidTo->isChecked() && dtpValidFrom->date() > dtpValidTo->date()) {
        mark(dtpValidFrom);
        mark(dtpValidTo);
    }
    if (!valid)
        fErrors.SetFocusOnFirstError();
    return valid;
}

void TframeBusPCMobile::btnCompanyClick()
{
    // The choice works on a copy, so giving it up leaves fCompanyID and the shown name as they
    // were.
    int id = fCompanyID;
    TVariantArray values;
    if (!ChoiceCompanyByType(id, DeviceCompanyType, dmMain(), &values, OwnerCompanyID(), QStringLiteral("Firmy"),
                             edCompany->text(), nullptr, true))
        return;
    fCompanyID = id;
    // When no values come back, the previous text stays although the id has been taken over.
    if (!values.empty())
        edCompany->setText(values.front().AsString());
}

// Uses the web user's id remembered by DoPrepareInterface; the button is enabled only when that id
// is above 0 and the form is not read-only.
void TframeBusPCMobile::btnPasswordResetClick()
{
    const TPasswordReset reset = Screens().PasswordReset();
    // The reset screen is a registered callback and may be absent, in which case the click does
    // nothing.
    if (!reset)
        return;
    // The choice is read once, so the reset and the message after it speak of the same thing.
    const bool pin = rbPIN->isChecked();
    QString entered;
    if (!reset(this, fHttpUserId, pin, entered))
        return;
    UserMessages().ShowInformation(pin ? QStringLiteral("PIN został pomyślnie zmieniony.")
                                       : QStringLiteral("Hasło zostało pomyślnie zmienione."));
}
