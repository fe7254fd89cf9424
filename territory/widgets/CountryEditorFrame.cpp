/*
 * Edits a country's name and symbol in two line edits. Preparation resets both fields, stores the
 * item and then applies length limits, capitals and colours according to the read-only flag.
 * Validate marks the empty fields, and GetValuesFromInterface copies the trimmed texts back into
 * the item. The limits and the capitals validator are set only for a country and are taken off
 * again by Clear, so the order of reset and filling must stay.
 */
#include "territory/widgets/CountryEditorFrame.h"

#include "platform/strings/StrUtils.h"
#include "territory/model/TerritorialDivision.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/widgets/CommonDM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QValidator>

namespace {

constexpr int CountryNameMaxLength = 50;
constexpr int CountrySymbolMaxLength = 3;

// Turns whatever is typed or pasted into capitals.
class TUpperCaseValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    // The text is rewritten in place through the reference, so "pol" becomes "POL". Nothing is
    // ever rejected, not even empty text; Validate looks for that.
    State validate(QString &aInput, int &) const override
    {
        aInput = aInput.toUpper();
        return Acceptable;
    }
};

} // namespace

// The validator is created once as a child of the frame and only attached to the symbol field
// while a country is shown.
TframeCountry::TframeCountry(QWidget *aParent)
    : TframeBaseEditor(aParent), edName(new QLineEdit(this)), edShort(new QLineEdit(this)),
      FUpperCase(new TUpperCaseValidator(this))
{
    setObjectName(QStringLiteral("frameCountry"));
    edName->setObjectName(QStringLiteral("edName"));
    edShort->setObjectName(QStringLiteral("edShort"));
    KeepOneLine(edName);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->addWidget(new QLabel(QStringLiteral("Nazwa"), this), 0, 0);
    grid->addWidget(edName, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Skrót"), this), 1, 0);
    grid->addWidget(edShort, 1, 1, Qt::AlignLeft);
    edShort->setFixedWidth(60);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(2, 1);
    resize(400, 250);

    // The fields are registered name first, and Validate later refers to them by the same control
    // pointers.
    FErrors.Add(edName, QStringLiteral("Nazwa|Pole musi byc unikatowe oraz nie może być puste.|0"));
    FErrors.Add(edShort, QStringLiteral("Skrót nazwy|Pole musi byc unikatowe oraz nie może być puste.|0"));
}

TframeCountry::~TframeCountry() = default;

// Brings the fields back to a neutral state: no text, Qt's default maximum length, ordinary
// colours and no validator. The filling guard covers the whole reset.
void TframeCountry::Clear()
{
    const TFillingControls filling(*this);
    ClearEditorControls();
    for (QLineEdit *edit : {edName, edShort}) {
        edit->setMaxLength(32767);
        SetControlColours(edit, EditorColourScheme().Pair(false));
    }
    edShort->setValidator(nullptr);
}

void TframeCountry::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    // Clear has to come before the filling, since it would wipe the texts, limits and validator
    // set below.
    Clear();
    SetDatabaseItem(ADatabaseItem);
    SetReadOnly(AReadOnly);
    FErrors.HideAllErrorFrames();
    if (const auto *country = dynamic_cast<const TCountry *>(ADatabaseItem)) {
        const TFillingControls filling(*this);
        edName->setMaxLength(CountryNameMaxLength);
        // Text from the item is cut to the field's limit here as well, so a name of 60 characters
        // shows its first 50.
        edName->setText(country->Name().left(CountryNameMaxLength));
        edShort->setMaxLength(CountrySymbolMaxLength);
        edShort->setValidator(FUpperCase);
        // The stored symbol gets the same treatment as typed input: "pola" is cut to "pol" and
        // shown as "POL".
        edShort->setText(country->Symbol().left(CountrySymbolMaxLength).toUpper());
    }
    for (QLineEdit *edit : {edName, edShort}) {
        edit->setReadOnly(AReadOnly);
        // Editable fields take the colour of required input, because Validate accepts neither of
        // them empty.
        SetControlColours(edit, AReadOnly ? EditorColourScheme().Pair(true) : EditorColourScheme().Required);
    }
}

void TframeCountry::GetValuesFromInterface(TDatabaseItem *ADatabaseItem)
{
    // An item of another class, or a null one, is left untouched.
    auto *country = dynamic_cast<TCountry *>(ADatabaseItem);
    if (!country)
        return;
    country->SetName(Trim(edName->text()));
    country->SetSymbol(Trim(edShort->text()));
}

bool TframeCountry::Validate()
{
    // Both frames are set before the result is asked for, so two empty fields are marked at once
    // and a corrected one loses its mark. Blanks alone count as empty.
    FErrors.SetFrameVisible(edName, Trim(edName->text()).isEmpty());
    FErrors.SetFrameVisible(edShort, Trim(edShort->text()).isEmpty());
    if (FErrors.ErrorsExists()) {
        FErrors.SetFocusOnFirstError();
        return false;
    }
    return true;
}
