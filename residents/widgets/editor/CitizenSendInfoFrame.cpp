#include "residents/widgets/editor/CitizenSendInfoFrame.h"

#include "core/util/UserMessages.h"
#include "platform/seam/Seam.h"
#include "residents/model/Person.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

namespace {

constexpr int MessageFromMemoryFlag = 1;

// A local static is built on first use, so a factory can be installed whatever the order of static
// initialisation.
TSeam<TCitizenSendInfoFrameFactory> &CitizenSendInfoFrameSeam()
{
    static TSeam<TCitizenSendInfoFrameFactory> seam;
    return seam;
}

} // namespace

TframeCitizenSendInfo::TframeCitizenSendInfo(QWidget *aParent) : TframeBaseEditor(aParent)
{
    setObjectName(QStringLiteral("frameCitizenSendInfoByEMail"));
    labelCitizen = new QLabel(this);
    labelCitizen->setObjectName(QStringLiteral("labelCitizen"));
    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("CEFWindowParentFrame"));
    area->setFrameShape(QFrame::StyledPanel);
    area->setAutoFillBackground(true);
    area->setBackgroundRole(QPalette::Base);
    area->setLayout(new QVBoxLayout);
    area->layout()->setContentsMargins(0, 0, 0, 0);
    // Set in the constructor because the window is given this widget before the frame is
    // initialised.
    CEFWindowParentFrame = area;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(labelCitizen);
    layout->addWidget(area, 1);
    resize(640, 480);
}

TframeCitizenSendInfo::~TframeCitizenSendInfo() = default;

void TframeCitizenSendInfo::Clear()
{
    labelCitizen->clear();
}

void TframeCitizenSendInfo::GetValuesFromInterface(TDatabaseItem *) {}

bool TframeCitizenSendInfo::Validate()
{
    UserMessages().ShowWarning(QStringLiteral("Brak wiadomości do wysłania."));
    return false;
}

void TframeCitizenSendInfo::DoPrepareInterface(TDatabaseItem *ADatabaseItem, bool AReadOnly)
{
    TframeBaseEditor::DoPrepareInterface(ADatabaseItem, AReadOnly);
    const auto *person = dynamic_cast<const TPerson *>(ADatabaseItem);
    if (!person)
        return;
    // Bit 1 of the flags: the person in memory is the one to write to; else the stored one.
    std::unique_ptr<TPerson> stored;
    // An id of 0 has no stored record to read. When the read fails, the name still comes from the
    // person passed in. The stored person is declared outside this block because the pointer may
    // refer to it until the label is set.
    if (!person->GetFlag(MessageFromMemoryFlag) && person->Id() > 0) {
        stored = TPerson::CreateWithType(person->GetPersonType());
        stored->SetdmMain(dmMain() ? dmMain() : person->dmMain());
        if (stored->ReadFromDatabase(person->Id()))
            person = stored.get();
    }
    // Trimming removes the stray space left when either name is empty.
    labelCitizen->setText(QStringLiteral("%1 %2").arg(person->FirstName(), person->LastName()).trimmed());
}

TCitizenSendInfoFrameFactory SetCitizenSendInfoFrameFactory(TCitizenSendInfoFrameFactory aFactory)
{
    // The replaced factory goes back to the caller, who can install it again later.
    return CitizenSendInfoFrameSeam().Set(std::move(aFactory));
}

TframeCitizenSendInfo *NewCitizenSendInfoFrame()
{
    const TCitizenSendInfoFrameFactory factory = CitizenSendInfoFrameSeam().Get();
    return factory ? factory() : new TframeCitizenSendInfo;
}
