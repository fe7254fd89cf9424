#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "platform/dataset/DataSet.h"
#include "ui/widgets/ControlTag.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

bool LooksLikeEMail(const QString &aText)
{
    static const QRegularExpression pattern(QStringLiteral("^[^@\\s]+@[^@\\s]+\\.[^@\\s]+$"));
    return pattern.match(aText).hasMatch();
}

QGroupBox *NewGroup(QWidget *aParent, const char *aName, const QString &aTitle, QFormLayout *&aForm)
{
    auto *group = new QGroupBox(aTitle, aParent);
    group->setObjectName(QLatin1String(aName));
    aForm = new QFormLayout(group);
    aForm->setLabelAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return group;
}

} // namespace

TframeEditorCompany::TframeEditorCompany(QWidget *aParent)
    : TframeBaseEditorEx(aParent), edName(new QPlainTextEdit), edShortName(NewEdit("edShortName", NameMaxLength)),
      edNIP(NewEdit("edNIP", 50)), edREGON(NewEdit("edREGON", 50)), edKRS(NewEdit("edKRS", 50)),
      edPhone1(NewEdit("edPhone1", 20)), edEMail(NewEdit("edEMail", 100)), edWWW(NewEdit("edWWW", 200))
{
    setObjectName(QStringLiteral("frameEditorCompany"));
    edName->setObjectName(QStringLiteral("edName"));
    edName->setTabChangesFocus(true);
    edName->setFixedHeight(52);
    SetControlTag(edName, RequiredControlTag);
    edREGON->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edREGON));

    QFormLayout *header = nullptr;
    QGroupBox *p1 = NewGroup(this, "p1", QStringLiteral("Dane"), header);
    header->addRow(QStringLiteral("Nazwa"), edName);
    header->addRow(QStringLiteral("Nazwa skrócona"), edShortName);
    header->addRow(QStringLiteral("NIP"), edNIP);
    header->addRow(QStringLiteral("REGON"), edREGON);
    header->addRow(QStringLiteral("KRS/EDG"), edKRS);
    QFormLayout *contact = nullptr;
    QGroupBox *tsKontakt = NewGroup(this, "tsKontakt", QStringLiteral("Kontakt"), contact);
    contact->addRow(QStringLiteral("Telefon 1"), edPhone1);
    contact->addRow(QStringLiteral("e-mail"), edEMail);
    contact->addRow(QStringLiteral("www"), edWWW);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->addWidget(p1);
    layout->addWidget(tsKontakt);
    layout->addStretch(1);

    // A memo has no length limit of its own. Every change of a control reaches the base frame's
    // change event once the frame is prepared.
    connect(edName, &QPlainTextEdit::textChanged, this, [this]() {
        if (edName->toPlainText().size() > NameMaxLength) {
            const QSignalBlocker blocker(edName);
            edName->setPlainText(edName->toPlainText().left(NameMaxLength));
        }
    });
    Errors().Add(edName, NameErrorMessage);
    Errors().Add(edEMail, EMailErrorMessage);
}

TframeEditorCompany::~TframeEditorCompany() = default;

QLineEdit *TframeEditorCompany::NewEdit(const char *aName, int aMaxLength)
{
    auto *edit = new QLineEdit;
    edit->setObjectName(QLatin1String(aName));
    edit->setMaxLength(aMaxLength);
    return edit;
}

void TframeEditorCompany::Clear()
{
    const TFillingControls filling(*this);
    ClearEditorControls();
}

void TframeEditorCompany::ReadParams(const TVariantArray &AParams)
{
    RefuseUnknownParams(AParams, 1);
    SetOptions({.Places = dynamic_cast<TClientDataSet *>(AParams.front().AsObject())});
}

void TframeEditorCompany::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    SetDatabaseItem(DatabaseItem);
    fCompany = dynamic_cast<TCustomCompany *>(DatabaseItem);
    Errors().HideAllErrorFrames();
    ObjectToInterface();
    SetReadOnly(AReadOnly);
    SetReadOnlyToControls(AReadOnly);
    if (!AReadOnly)
        MarkRequiredControls(RequiredControlTag);
}

void TframeEditorCompany::ObjectToInterface()
{
    const TFillingControls filling(*this);
    if (fCompany) {
        edName->setPlainText(fCompany->Name().left(NameMaxLength));
        edShortName->setText(fCompany->ShortName());
        edNIP->setText(fCompany->NIP());
        edREGON->setText(fCompany->REGON());
        edKRS->setText(fCompany->KRS());
        edPhone1->setText(fCompany->Phone1());
        edEMail->setText(fCompany->EMail());
        edWWW->setText(fCompany->WWWAddress());
    } else {
        ClearEditorControls();
    }
}

void TframeEditorCompany::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    auto *company = dynamic_cast<TCustomCompany *>(DatabaseItem);
    if (!company)
        return;
    const QString name = edName->toPlainText().trimmed();
    const QString shortName = edShortName->text().trimmed();
    company->SetName(name);
    company->SetShortName(shortName.isEmpty() ? name : shortName);
    company->SetNIP(edNIP->text().trimmed());
    company->SetREGON(edREGON->text().trimmed());
    company->SetKRS(edKRS->text().trimmed());
    company->SetPhone1(edPhone1->text().trimmed());
    company->SetEMail(edEMail->text().trimmed());
    company->SetWWWAddress(edWWW->text().trimmed());
}

bool TframeEditorCompany::Validate()
{
    TErrorFrameList &errors = Errors();
    errors.SetFrameVisible(edName, edName->toPlainText().trimmed().isEmpty());
    const QString email = edEMail->text().trimmed();
    errors.SetFrameVisible(edEMail, !email.isEmpty() && !LooksLikeEMail(email));
    if (errors.ErrorsExists()) {
        errors.SetFocusOnFirstError();
        return false;
    }
    return true;
}
