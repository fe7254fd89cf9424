/*
 * Edits one basic dictionary entry, a required name and a description, in a frame hosted by a
 * TfrmBaseEditor window. DoPrepareInterface copies the entry into fBasicParam and the controls;
 * Validate checks the name; GetValuesFromInterface puts the typed texts into that copy and assigns
 * it back to the entry. ShowBasicParamEditor builds the window around the frame, and the edit,
 * insert and property functions differ only in caption, saving and read-only state.
 * RegisterDictionaryScreens ties these functions to the entry class, so a screen request for an
 * entry ends up here.
 */
#include "ui/dictionaries/TBasicParamEditorFrame.h"

#include "core/dictionaries/BasicParam.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/editors/ControlsHelper.h"
#include "ui/lists/HistoryView.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/ControlTag.h"
#include "ui/widgets/ScreenRegistry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The dictionaries whose saved entries lead on to their rides.
bool HasRides(const TBasicParam &aParam)
{
    return aParam.Id() > 0 &&
           (aParam.Kind() == bpkRideTypeCommunication || aParam.Kind() == bpkRideCommunicationNetwork);
}

} // namespace

// The edits and the button start without a parent; adding them to the layouts of pTop and pBottom
// hands them to those panels, which belong to this frame.
TframeBasicParamEditor::TframeBasicParamEditor(QWidget *aParent)
    : TframeBaseEditor(aParent), pTop(new QWidget(this)), eName(new QLineEdit), mDescription(new QPlainTextEdit),
      pBottom(new QWidget(this)), btnRides(new QPushButton(QStringLiteral("Kursy"))),
      fBasicParam(TBasicParam::New(bpkUnknown))
{
    setObjectName(QStringLiteral("frameBasicParamEditor"));
    // TfrmBaseEditor::SetFrame reads this size to work out the size of its window.
    resize(343, 177);
    pTop->setObjectName(QStringLiteral("pTop"));
    eName->setObjectName(QStringLiteral("eName"));
    eName->setMaxLength(NameMaxLength);
    // The same tag is passed to SetReadOnlyAndMarkRequired in DoPrepareInterface, which is how the
    // name gets picked out as required.
    SetControlTag(eName, RequiredControlTag);
    mDescription->setObjectName(QStringLiteral("mDescription"));
    // Tab moves on to the next control instead of typing a tab character into the description.
    mDescription->setTabChangesFocus(true);
    auto *nameLabel = new QLabel(QStringLiteral("Nazwa"));
    nameLabel->setBuddy(eName);
    auto *descriptionLabel = new QLabel(QStringLiteral("Opis"));
    descriptionLabel->setBuddy(mDescription);
    auto *topLayout = new QVBoxLayout(pTop);
    topLayout->setContentsMargins(8, 8, 8, 8);
    topLayout->addWidget(nameLabel);
    topLayout->addWidget(eName);
    topLayout->addWidget(descriptionLabel);
    topLayout->addWidget(mDescription, 1);

    pBottom->setObjectName(QStringLiteral("pBottom"));
    pBottom->setFixedHeight(31);
    btnRides->setObjectName(QStringLiteral("btnRides"));
    auto *bottomLayout = new QHBoxLayout(pBottom);
    bottomLayout->setContentsMargins(8, 2, 8, 2);
    bottomLayout->addWidget(btnRides);
    bottomLayout->addStretch(1);
    // Stays hidden until DoPrepareInterface meets an entry for which HasRides holds.
    pBottom->hide();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pTop, 1);
    layout->addWidget(pBottom);

    connect(btnRides, &QPushButton::clicked, this, &TframeBasicParamEditor::btnRidesClick);
    LimitPlainTextLength(mDescription, DescriptionMaxLength);
    fErrors.Add(eName, NameErrorMessage);
}

TframeBasicParamEditor::~TframeBasicParamEditor() = default;

void TframeBasicParamEditor::Clear()
{
    ClearEditorControls();
}

void TframeBasicParamEditor::DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(DatabaseItem, AReadOnly);
    SetDatabaseItem(DatabaseItem);
    bool readOnly = AReadOnly;
    if (const auto *param = dynamic_cast<const TBasicParam *>(DatabaseItem)) {
        // GetValuesFromInterface assigns this copy back to the entry, so it has to start from the
        // entry's own state and not from the blank one made in the constructor.
        fBasicParam->Assign(param);
        // A stored name is cut to what the control accepts: of 60 characters the first 50 are
        // shown.
        FillControl(eName, param->Name().left(NameMaxLength), NameMaxLength);
        mDescription->setPlainText(param->Description().left(DescriptionMaxLength));
        // The entry's own flag can only tighten the mode: a read-only entry stays read-only in a
        // window opened for editing.
        readOnly = readOnly || param->ReadOnly();
        pBottom->setVisible(HasRides(*param));
    }
    SetReadOnly(readOnly);
    SetReadOnlyAndMarkRequired(readOnly, RequiredControlTag);
}

void TframeBasicParamEditor::GetValuesFromInterface(TDatabaseItem *DatabaseItem)
{
    // An item of another class, or null, is left as it was.
    auto *param = dynamic_cast<TBasicParam *>(DatabaseItem);
    if (!param)
        return;
    fBasicParam->SetName(eName->text());
    fBasicParam->SetDescription(mDescription->toPlainText());
    fBasicParam->SetReadOnly(false);
    param->Assign(fBasicParam.get());
}

bool TframeBasicParamEditor::Validate()
{
    // Trimming serves this test only; GetValuesFromInterface takes the name as typed.
    if (eName->text().trimmed().isEmpty()) {
        fErrors.SetFrameVisible(eName, true);
        fErrors.SetFocusOnFirstError();
        return false;
    }
    fErrors.SetFrameVisible(eName, false);
    return true;
}

void TframeBasicParamEditor::btnRidesClick() {}

// ---------------------------------------------------------------------------------------------

bool ShowBasicParamEditor(TDBActions *, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams,
                          const QString &aCaption, bool aSaveToDatabase, bool aReadOnly)
{
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        // Lives only in this inner block, so the busy cursor is gone before ShowModal starts
        // waiting for the user.
        const TBusyCursor busy;
        auto *frame = new TframeBasicParamEditor;
        // The window's body becomes the frame's parent here and destroys it with the window.
        window->SetFrame(frame);
        if (!AParams.empty())
            window->ShowModalOldStyle = AParams.front().AsBoolean();
        window->SaveToDatabase = aSaveToDatabase;
        // The entry's transaction write answers false by design: its plain write is the one that
        // saves and refreshes the dictionary caches, so the window uses that one.
        window->SaveToDatabaseInTransaction = false;
        // Has to follow SetFrame, which resizes the window from the frame (343 + 2 * 5 = 353 wide)
        // and would undo a size set earlier.
        window->ResizeWindow(350, 260);
        CentreOnScreen(*window);
        window->SetCaption(aCaption);
        window->SetTitle(TBasicParam::GetDictionaryNameByKind(AParam.Kind()));
        PositionForm(window.get(), ATop, ALeft);
        // Without a grid data set the previous and next buttons stay hidden.
        window->Initialize(&AParam, aReadOnly, AParams, nullptr);
    }
    // "OK" of a read-only window sets mrCancel, so a property window answers false.
    return window->ShowModal() == mrOk;
}

bool EditBasicParam(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams)
{
    return ShowBasicParamEditor(AActions, AParam, ATop, ALeft, AParams, QStringLiteral("Edycja..."), true, false);
}

bool InsertBasicParam(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft, const TVariantArray &AParams)
{
    return ShowBasicParamEditor(AActions, AParam, ATop, ALeft, AParams, QStringLiteral("Dodanie..."), true, false);
}

void ShowBasicParamProperty(TDBActions *AActions, TBasicParam &AParam, int ATop, int ALeft,
                            const TVariantArray &AParams)
{
    ShowBasicParamEditor(AActions, AParam, ATop, ALeft, AParams, QStringLiteral("Właściwości..."), false, true);
}

void RegisterDictionaryScreens(TScreenRegistry &aScreens)
{
    aScreens.RegisterEditor(
        TBasicParam::StaticClass().ClassName(),
        [](TItemScreen aScreen, TDatabaseItem &aItem, int ATop, int ALeft, const TVariantArray &AParams) {
            // The cast relies on the registry handing over only items of the class registered
            // above.
            auto &entry = static_cast<TBasicParam &>(aItem);
            switch (aScreen) {
            case TItemScreen::Edit:
                return EditBasicParam(entry.DBActions(), entry, ATop, ALeft, AParams);
            case TItemScreen::Insert:
                return InsertBasicParam(entry.DBActions(), entry, ATop, ALeft, AParams);
            case TItemScreen::ShowProperty:
                ShowBasicParamProperty(entry.DBActions(), entry, ATop, ALeft, AParams);
                // Viewing properties or history changes nothing, so both answer false.
                return false;
            case TItemScreen::ShowHistory:
                (void)ShowHistory(entry, entry.Name(), AParams);
                return false;
            }
            return false;
        });
}
