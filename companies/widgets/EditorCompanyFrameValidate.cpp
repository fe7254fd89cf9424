// The company frame's checks: the marks beside the controls, the window's warnings for values the
// server does not take as unique, and the filters of the number and phone edits.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "core/app/MainDM.h"
#include "companies/model/DBClassesCompanies.h"
#include "companies/widgets/AddressEditorFrame.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "territory/model/Address.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/BusyCursor.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTabWidget>

namespace {

// Selects which server question CheckUnique puts. ufDocumentNumber has no case of its own there
// and is served by the default branch, so a kind added here without a case would be asked as a
// document number.
enum TCompanyUniqueField
{
    ufNIP,
    ufREGON,
    ufKRS,
    ufPESEL,
    ufDocumentNumber
};

// One character outside the set refuses the whole text: "12-34 5" passes, "12a" does not, and an
// empty text passes. The bound of 128 is needed because isDigit also accepts digits of other
// scripts.
bool CompanyFilteredTextAccepted(const QString &aText)
{
    for (const QChar c : aText)
        if (!(c.isDigit() && c.unicode() < 128) && c != QLatin1Char(' ') && c != QLatin1Char('-') && c != QChar(8))
            return false;
    return true;
}

} // namespace

// Puts back the last accepted text instead of cutting out the bad characters: with "12"
// remembered, pasting to get "12a" gives "12" again. Texts are remembered by object name, so two
// edits sharing a name would overwrite each other's value.
void TframeEditorCompany::FilterDigits(QLineEdit *aEdit)
{
    const QString name = aEdit->objectName();
    if (!CompanyFilteredTextAccepted(aEdit->text())) {
        // setText would otherwise emit textChanged in the middle of the restore.
        const QSignalBlocker blocker(aEdit);
        aEdit->setText(slOldEditValue.value(name));
    }
    // Read from the edit again after a possible restore, so the refused text is not what gets
    // remembered.
    slOldEditValue.insert(name, aEdit->text());
}

// Inside an editor window the warning joins its messages, with aData naming the control it
// concerns; a frame without such a window shows it at once.
void TframeEditorCompany::WindowWarning(const QString &aText, const void *aData)
{
    if (TfrmBaseEditor *window = BaseEditorForm())
        window->MessageAdd(vqmtWarning, aText, aData);
    else
        UserMessages().ShowWarning(aText);
}

// The uniqueness the server answered for a changed value: a value taken, and one the server could
// not judge, each add a warning; neither refuses the save.
bool TframeEditorCompany::CheckUnique(QLineEdit *aEdit, const QString &aStored, int aAnswerKind, const QString &aField)
{
    const QString text = Trim(aEdit->text());
    // The questions below carry no company id, so the stored value is not asked about: the answer
    // could not tell this company's own record from another's.
    if (text == aStored)
        return true;
    // NIP, REGON, PESEL and document number are asked within the company type, the last with the
    // type as text; KRS is asked without it.
    const int type = fCompany->CompanyType()->Id();
    TCompanyUniqueAnswer answer;
    // A server that fails the question has not answered it: the value is then unknown, not taken.
    try {
        switch (aAnswerKind) {
        case ufNIP:
            answer = TDBCompany::NIPUnique(Module(), text, type);
            break;
        case ufREGON:
            answer = TDBCompany::REGONUnique(Module(), text, type);
            break;
        case ufKRS:
            answer = TDBCompany::KRSUnique(Module(), text);
            break;
        case ufPESEL:
            answer = TDBCompany::PESELUnique(Module(), text, type);
            break;
        default:
            answer = TDBCompany::DocumentNumberUnique(Module(), text, QString::number(type));
            break;
        }
    } catch (const Exception &) {
        answer.Kind = TCompanyUniqueAnswer::Unknown;
    }
    // A PESEL taken is refused by its mark instead.
    if (answer.Kind == TCompanyUniqueAnswer::Taken && aAnswerKind != ufPESEL)
        WindowWarning(QStringLiteral("Wartość w polu %1 nie jest unikatowa!").arg(aField), aEdit);
    else if (answer.Kind == TCompanyUniqueAnswer::Unknown)
        WindowWarning(QStringLiteral("Nie można sprawdzić, czy wartość w polu %1 jest unikatowa.").arg(aField), aEdit);
    // Unknown counts as true, so after a failed question Validate still goes on to check the form
    // of a NIP or REGON. Only Taken gives false.
    return answer.Kind != TCompanyUniqueAnswer::Taken;
}

// True lets the save go on. False means the code is already used, whatever the user answers: the
// save stops, and on a yes the existing record is loaded in place of the one being edited.
// Exceptions from the server are not caught here, unlike in CheckUnique.
bool TframeEditorCompany::AskToOpenExisting()
{
    const QString code = Trim(fCompany->CompanyCode());
    const int type = fCompany->CompanyType()->Id();
    if (code.isEmpty() || TDBCompany::CompanyCodeUnique(Module(), code, fCompany->Id(), type).IsUnique())
        return true;
    if (UserMessages().ShowQuestion(
            QStringLiteral("Ta firma już istnieje w Twojej bazie danych!\r\nCzy otworzyć rekord do edycji?"))) {
        const int id = TCustomCompany::IdFromCompanyCode(code, Module(), type);
        if (id > 0) {
            const TBusyCursor busy;
            if (TfrmBaseEditor *window = BaseEditorForm())
                window->SetCaption(QStringLiteral("Edycja..."));
            // Reads into the same fCompany object, so the edited company becomes the existing one;
            // the frame is prepared anew only when the read succeeds.
            if (fCompany->ReadFromDatabase(id))
                PrepareInterface(fCompany, ReadOnly(), {});
        }
    }
    return false;
}

// A missing company, address, place or country gives false, so the NIP is then checked as not
// Polish. The symbol is compared in lower case, so "PL" matches too.
bool TframeEditorCompany::MainAddressPolish() const
{
    const TAddress *main = fCompany ? fCompany->Address() : nullptr;
    return main && main->Place() && main->Place()->Country() &&
           main->Place()->Country()->Symbol().toLower() == QStringLiteral("pl");
}

// Gives each control a test that is true when its value is acceptable. The tests read the controls
// when run, not now, and ask the server nothing; uniqueness is left to Validate. Keep their
// conditions in step with the ones there.
void TframeEditorCompany::SetMarksValidChecks()
{
    TErrorFrameList &errors = Errors();
    // The inner lambda copies the edit's pointer, so the test stays usable after this helper has
    // returned.
    const auto filled = [](const QLineEdit *aEdit) { return [aEdit] { return !Trim(aEdit->text()).isEmpty(); }; };
    errors.SetValidCheck(edName, [this] { return !Trim(edName->toPlainText()).isEmpty(); });
    errors.SetValidCheck(edCompanyGov, filled(edCompanyGov));
    errors.SetValidCheck(edDocumentNumber, filled(edDocumentNumber));
    errors.SetValidCheck(edEMail, [this] { return IsValidEmail(Trim(edEMail->text())); });
    errors.SetValidCheck(cbxStatus, [this] { return ItemObject(cbxStatus, cbxStatus->currentIndex()) != nullptr; });
    // Index 0 counts as no choice, just like -1; Validate uses the same limit.
    errors.SetValidCheck(cbSKPType, [this] { return cbSKPType->currentIndex() >= 1; });
    // A number back to the stored one or emptied is not checked on "Zapisz" either.
    errors.SetValidCheck(edNIP, [this] {
        const QString nip = Trim(edNIP->text());
        // The null test must stay first, because the later comparison reads fCompany.
        return !fCompany || nip.isEmpty() || nip == fCompany->NIP() || IsValidNIP(nip, MainAddressPolish());
    });
    errors.SetValidCheck(edREGON, [this] {
        const QString regon = Trim(edREGON->text());
        return !fCompany || regon.isEmpty() || regon == fCompany->REGON() || IsValidREGON(regon);
    });
    errors.SetValidCheck(edCompanyPESEL, [this] {
        const QString pesel = Trim(edCompanyPESEL->text());
        return !fCompany || pesel.isEmpty() || pesel == fCompany->PESEL() || IsValidPESEL(pesel, TDateTime());
    });
}

// Runs through the checks without stopping at the first fault, so several marks can show together.
// Marks refuse the save, while warnings from CheckUnique only inform. Without a company it returns
// false at once.
bool TframeEditorCompany::Validate()
{
    if (!fCompany)
        return false;
    if (TfrmBaseEditor *window = BaseEditorForm())
        window->MessagesClear();
    TErrorFrameList &errors = Errors();
    // Needed because NIP, REGON and PESEL are marked only when bad; nothing further down would
    // take away their marks from an earlier run.
    errors.HideAllErrorFrames();
    bool valid = true;
    // A good control hides its frame but cannot turn valid back to true once another check has
    // failed.
    const auto mark = [&](QWidget *aControl, bool aBad) {
        errors.SetFrameVisible(aControl, aBad);
        valid = valid && !aBad;
    };
    mark(edName, Trim(edName->toPlainText()).isEmpty());
    // The register office is required only where its panel shows.
    if (pCompany->isVisibleTo(this))
        mark(edCompanyGov, Trim(edCompanyGov->text()).isEmpty());
    if (!frameAddress->Validate()) {
        valid = false;
        pc->setCurrentWidget(tsAddress);
    }
    const QString nip = Trim(edNIP->text());
    // The order of the conditions keeps the server out of it for an unchanged or emptied NIP, and
    // the form is checked only when the answer is not Taken.
    if (nip != fCompany->NIP() && !nip.isEmpty() && CheckUnique(edNIP, fCompany->NIP(), ufNIP, QStringLiteral("NIP"))) {
        if (!IsValidNIP(nip, MainAddressPolish())) {
            errors.SetFrameMessage(edNIP, QStringLiteral("NIP|Błędnie wprowadzony NIP.|0"));
            mark(edNIP, true);
        }
    }
    const QString regon = Trim(edREGON->text());
    if (regon != fCompany->REGON() && !regon.isEmpty() &&
        CheckUnique(edREGON, fCompany->REGON(), ufREGON, QStringLiteral("REGON")) && !IsValidREGON(regon)) {
        errors.SetFrameMessage(edREGON, QStringLiteral("REGON|Błędnie wprowadzony REGON.|0"));
        mark(edREGON, true);
    }
    (void)CheckUnique(edKRS, fCompany->KRS(), ufKRS, QStringLiteral("KRS/EDG"));
    if (cbxStatus->isVisibleTo(this))
        mark(cbxStatus, !ItemObject(cbxStatus, cbxStatus->currentIndex()));
    const QString email = Trim(edEMail->text());
    if (!IsValidEmail(email)) {
        pc->setCurrentWidget(tsKontakt);
        mark(edEMail, true);
    }
    // Each failing check picks its own page, so the later one wins: a bad e-mail together with a
    // bad address type leaves tsAddress current until the focus is set at the end.
    if (!AddressTypeValid()) {
        pc->setCurrentWidget(tsAddress);
        mark(cbxAddressType, true);
    }
    const int type = fCompany->CompanyType()->Id();
    // For these three types a visible document number must be filled in; a filled one that is
    // taken brings only a warning.
    if (edDocumentNumber->isVisibleTo(this) && (type == 10 || type == 11 || type == 14)) {
        if (Trim(edDocumentNumber->text()).isEmpty()) {
            errors.SetFrameMessage(edDocumentNumber, QStringLiteral("Numer ewid.|Pole nie może być puste.|0"));
            mark(edDocumentNumber, true);
        } else {
            (void)CheckUnique(edDocumentNumber, fCompany->DocumentNumber(), ufDocumentNumber,
                              QStringLiteral("Numer ewid."));
        }
    }
    if (cbSKPType->isVisibleTo(this))
        mark(cbSKPType, cbSKPType->currentIndex() < 1);
    // Asked only when the checks above have passed, as it may replace the edited record.
    if (valid && !AskToOpenExisting())
        valid = false;
    const QString pesel = Trim(edCompanyPESEL->text());
    if (pesel != fCompany->PESEL() && !pesel.isEmpty()) {
        // The form comes first, so a malformed PESEL is not sent to the server. Unlike the other
        // numbers, a taken one is marked and refuses the save.
        if (!IsValidPESEL(pesel, TDateTime())) {
            errors.SetFrameMessage(edCompanyPESEL, QStringLiteral("PESEL|Błednie wprowadzony PESEL.|0"));
            mark(edCompanyPESEL, true);
        } else if (!CheckUnique(edCompanyPESEL, fCompany->PESEL(), ufPESEL, QStringLiteral("PESEL"))) {
            errors.SetFrameMessage(edCompanyPESEL, QStringLiteral("PESEL|Wartość nie jest unikatowa.|0"));
            mark(edCompanyPESEL, true);
        }
    }
    if (!valid)
        errors.SetFocusOnFirstError();
    return valid;
}
