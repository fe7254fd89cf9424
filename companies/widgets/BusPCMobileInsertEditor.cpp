/*
 * Builds the registration form for a new device and checks what was typed before the device is
 * registered. The constructor creates seven line edits and gives the serial, e-mail and two PIN
 * edits an error frame in fErrors. DoPrepareInterface empties the form and sets the database item,
 * which Validate later fills from the edits through GetValuesFromInterface. Validate also runs the
 * registration callback, so a successful call does more than check, and a refusal from the
 * callback leaves the form as typed.
 */
#include "companies/widgets/BusPCMobileInsertEditor.h"

#include "companies/model/BusPCCityCard.h"
#include "companies/widgets/BusPCMobileEditor.h"
#include "core/util/UserMessages.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/ControlTag.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace {

const QString InsertSerialMark = QStringLiteral("E-Nr seryjny / UUID|Pole nie może być puste.|0");
const QString PinMismatchMark = QStringLiteral("PIN|Podany PIN nie pasuje do potwierdzenia!|0");

QLineEdit *InsertEdit(QWidget *aParent, const QString &aName)
{
    auto *edit = new QLineEdit(aParent);
    edit->setObjectName(aName);
    // Line breaks split the registration's parameter text: a pasted one is dropped.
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

// Texts go to the pattern engine through UTF-8, as the engine reads them.
QString ThroughUtf8(const QString &aText)
{
    return QString::fromUtf8(aText.toUtf8());
}

} // namespace

// The domain needs no dot: "a@b" matches because the dotted part may repeat zero times. Each label
// holds at most 63 characters (1 + 61 + 1) and can't begin or end with a hyphen. A space matches
// nowhere, so an address with blanks around it is refused rather than trimmed.
bool BusPCEmailMatches(const QString &aEmail)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9.!#$%&'*+/"
                       "=?^_`{|}~-]+@[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,61}[a-zA-Z0-9])?(?:\\.[a-zA-Z0-9](?:[a-zA-Z0-9-]{0,"
                       "61}[a-zA-Z0-9])?)*$"));
    if (!pattern.isValid())
        return false;
    return pattern.match(ThroughUtf8(aEmail)).hasMatch();
}

// Both lookaheads test the position where the four digits start. "1111" fails the first, as the
// captured digit is followed by three more of itself, and "1985" fails the second. "1112" passes.
// An empty text is a plain mismatch (false), while nullopt is kept for a pattern that didn't
// compile, so the caller can tell the two apart.
std::optional<bool> BusPCPinMatches(const QString &aPin)
{
    static const QRegularExpression pattern(QStringLiteral("(?!(.)\\1{3})(?!19|20)\\d{4}$"));
    if (!pattern.isValid())
        return std::nullopt;
    return pattern.match(ThroughUtf8(aPin)).hasMatch();
}

TframeBusPCMobileInsert::TframeBusPCMobileInsert(QWidget *aParent)
    : TframeBaseEditor(aParent), edUuid(InsertEdit(this, QStringLiteral("edUuid"))),
      edImei(InsertEdit(this, QStringLiteral("edImei"))),
      edMacAddress(InsertEdit(this, QStringLiteral("edMacAddress"))),
      edPhoneNumber(InsertEdit(this, QStringLiteral("edPhoneNumber"))),
      edMail(InsertEdit(this, QStringLiteral("edMail"))), edNewPass(InsertEdit(this, QStringLiteral("edNewPass"))),
      edConfPass(InsertEdit(this, QStringLiteral("edConfPass")))
{
    setObjectName(QStringLiteral("frameBusPCMobileInsert"));
    resize(460, 300);
    for (QLineEdit *masked : {edNewPass, edConfPass}) {
        masked->setEchoMode(QLineEdit::Password);
        SetControlTag(masked, RequiredControlTag);
    }
    SetControlTag(edUuid, RequiredControlTag);
    SetControlTag(edMail, RequiredControlTag);
    auto *layout = new QGridLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    // The captions are UTF-8 bytes, hence fromUtf8 below; "Potwierdź PIN" would be garbled if read
    // as Latin-1.
    const struct
    {
        const char *caption;
        QLineEdit *edit;
    } rows[] = {{"Nr seryjny / UUID", edUuid},  {"IMEI", edImei},   {"Adres MAC", edMacAddress},
                {"Nr telefonu", edPhoneNumber}, {"E-mail", edMail}, {"PIN", edNewPass},
                {"Potwierdź PIN", edConfPass}};
    int row = 0;
    for (const auto &entry : rows) {
        auto *label = new QLabel(QString::fromUtf8(entry.caption), this);
        label->setBuddy(entry.edit);
        layout->addWidget(label, row, 0);
        layout->addWidget(entry.edit, row++, 1);
    }
    auto *hint = new QLabel(QStringLiteral("Pin musi zawierać 4 cyfry. Co najmniej jedna cyfra musi być inna."), this);
    hint->setObjectName(QStringLiteral("lblHint"));
    hint->setWordWrap(true);
    layout->addWidget(hint, row++, 0, 1, 2);
    // After seven edits (rows 0 to 6) and the hint (row 7), row is 8. This empty row takes the
    // spare height and keeps the others together at the top.
    layout->setRowStretch(row, 1);
    // Only edits added here have a frame that Validate can show. The texts are starting values,
    // since Validate sets the message again each time it marks an edit.
    fErrors.Add(edUuid, InsertSerialMark);
    fErrors.Add(edMail, QStringLiteral("E-mail|Pole nie może być puste.|0"));
    fErrors.Add(edNewPass, PinMismatchMark);
    fErrors.Add(edConfPass, PinMismatchMark);
}

TframeBusPCMobileInsert::~TframeBusPCMobileInsert() = default;

void TframeBusPCMobileInsert::Clear()
{
    for (QLineEdit *edit : {edUuid, edImei, edMacAddress, edPhoneNumber, edMail, edNewPass, edConfPass}) {
        edit->clear();
        SetReadOnlyToControls(false, edit);
    }
}

// Nothing is loaded from the item into the edits: the form starts blank and the item is only
// written to. Clear runs after the base call, so its read-only reset is the last one applied to
// the edits.
void TframeBusPCMobileInsert::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    Clear();
    SetDatabaseItem(DatabaseItem);
    MarkRequiredControls(RequiredControlTag);
}

void TframeBusPCMobileInsert::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    // A null item or one of another type gives a null cast, and nothing is written.
    auto *device = dynamic_cast<TBusPCCityCard *>(DatabaseItem);
    if (!device)
        return;
    // Trimmed the same way as in Validate, so the serial stored is the one that was checked for
    // uniqueness.
    device->SetBusPCSN(edUuid->text().trimmed());
    device->SetIMEI(edImei->text().trimmed());
    device->SetMacAddress(edMacAddress->text().trimmed());
    device->SetSIMPhoneNumber(edPhoneNumber->text());
    device->SetHTTPUser_Email(edMail->text());
    device->SetNewPassword(edNewPass->text());
}

// The checks don't stop at the first failure, so the clerk sees the e-mail, serial and PIN errors
// together. Old frames are hidden first, otherwise a corrected field would stay marked.
bool TframeBusPCMobileInsert::Validate()
{
    fErrors.HideAllErrorFrames();
    bool valid = true;
    const auto mark = [&](QLineEdit *aEdit, const QString &aMessage) {
        fErrors.SetFrameMessage(aEdit, aMessage);
        fErrors.SetFrameVisible(aEdit, true);
        valid = false;
    };
    if (edMail->text().trimmed().isEmpty())
        mark(edMail, QStringLiteral("E-mail|Pole nie może być puste.|0"));
    else if (!BusPCEmailMatches(edMail->text()))
        mark(edMail, QStringLiteral("E-mail|Niepoprawny adres e-mail.|0"));

    const QString serial = edUuid->text().trimmed();
    if (serial.isEmpty())
        mark(edUuid, InsertSerialMark);
    else if (BusPCSerialHasRefusedCharacter(serial))
        mark(edUuid, QStringLiteral("E-Nr seryjny / UUID|Pole nie może zawierać przerw ani polskich znaków.|0"));
    else if (!TBusPCCityCard::UniqueBusPCSN(0, serial, dmMain()))
        mark(edUuid, QStringLiteral("E-Nr seryjny / UUID|Pole musi być unikatowe.|0"));

    // Differing PINs mark both edits and skip the pattern. Two empty PINs are equal, so they reach
    // the pattern and fail there.
    if (edNewPass->text() != edConfPass->text()) {
        mark(edNewPass, PinMismatchMark);
        mark(edConfPass, PinMismatchMark);
    } else {
        const std::optional<bool> matches = BusPCPinMatches(edNewPass->text());
        if (!matches)
            UserMessages().ShowError(
                QStringLiteral("Parametry ustawiania siły PIN są nieprawidłowo skonfigurowane. Skontaktuj się z "
                               "administratorem systemu."));
        // A missing result counts as a failed PIN, so after the error message above the form still
        // can't be accepted.
        if (!matches.value_or(false))
            mark(edNewPass, QStringLiteral("PIN|Nowy PIN nie spełnia wymogów bezpieczeństwa!|0"));
    }
    if (!valid) {
        fErrors.SetFocusOnFirstError();
        return false;
    }
    // Reached only with a valid form. The item must be filled before the callback, which reads the
    // device from it. Every successful Validate calls the callback again, so don't use it as a
    // mere check. Without a callback or an item the method returns true and writes nothing.
    if (FRegistration && DatabaseItem()) {
        GetValuesFromInterface(DatabaseItem());
        const QString refusal = FRegistration(*DatabaseItem());
        if (!refusal.isEmpty()) {
            UserMessages().ShowError(refusal);
            return false;
        }
    }
    return true;
}
