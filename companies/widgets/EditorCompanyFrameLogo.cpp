// The company frame's logo: shown from the company's bytes, chosen in the logo window, deleted.
#include "companies/widgets/EditorCompanyFrame.h"

#include "companies/model/Companies.h"
#include "companies/widgets/LogotypFrame.h"
#include "core/print/ImageUtils.h"
#include "core/util/UserMessages.h"
#include "core/widgets/VQFormUtils.h"
#include "ui/editors/BaseEditorForm.h"
#include "ui/widgets/BusyCursor.h"

#include <QHBoxLayout>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Shows the company's logo as an icon on a button that opens the logo window, with a small button
// beside it to remove the picture. The picture's original bytes are kept in fLogoBytes, which
// GetValuesFromInterface later writes to the company. ShowCompanyLogo refills them from the
// company, so it has to run after the company or its logo changes.
constexpr int CompanyLogoSide = 96;

} // namespace

QWidget *TframeEditorCompany::BuildLogoPanel()
{
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("pLogo"));
    iLogo = new QToolButton(panel);
    iLogo->setObjectName(QStringLiteral("iLogo"));
    iLogo->setToolTip(QStringLiteral("Logotyp"));
    iLogo->setCursor(Qt::PointingHandCursor);
    // Six pixels more than the icon on each axis, 102 by 102, leave room for the button's border.
    iLogo->setFixedSize(CompanyLogoSide + 6, CompanyLogoSide + 6);
    iLogo->setIconSize(QSize(CompanyLogoSide, CompanyLogoSide));
    bitbtnDel = new QToolButton(panel);
    bitbtnDel->setObjectName(QStringLiteral("bitbtnDel"));
    bitbtnDel->setToolTip(QStringLiteral("Usuń grafikę..."));
    bitbtnDel->setText(QStringLiteral("X"));
    auto *layout = new QHBoxLayout(panel);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(iLogo);
    auto *side = new QVBoxLayout;
    side->addWidget(bitbtnDel);
    side->addStretch(1);
    layout->addLayout(side);
    connect(iLogo, &QToolButton::clicked, this, [this]() { iLogoClick(); });
    connect(bitbtnDel, &QToolButton::clicked, this, [this]() { bitbtnDelClick(); });
    return panel;
}

void TframeEditorCompany::ShowCompanyLogo()
{
    // Emptied first, so the early returns below leave neither bytes nor an icon from a logo shown
    // before.
    fLogoBytes.clear();
    iLogo->setIcon(QIcon());
    if (!fCompany || fCompany->Logo().isEmpty())
        return;
    std::unique_ptr<ImageUtils::TGraphic> graphic;
    try {
        graphic = ImageUtils::LoadGraphicFromStream(fCompany->Logo());
    } catch (const std::exception &) {
        // A reader that throws is treated like one that returns nothing, and both end in the
        // warning below.
        graphic.reset();
    }
    if (!graphic || graphic->Image.isNull()) {
        // A logo no reader knows is dropped, and the company's bytes with it.
        UserMessages().ShowWarning(TframeLogotyp2::DamagedMessage);
        fCompany->SetLogo({});
        return;
    }
    // The bytes are kept as stored; the scaled picture serves the icon alone, so saving does not
    // shrink the logo.
    fLogoBytes = fCompany->Logo();
    // The aspect ratio is kept: a 400 by 200 picture becomes 96 by 48.
    iLogo->setIcon(QIcon(QPixmap::fromImage(
        graphic->Image.scaled(CompanyLogoSide, CompanyLogoSide, Qt::KeepAspectRatio, Qt::SmoothTransformation))));
}

void TframeEditorCompany::iLogoClick()
{
    if (!fCompany)
        return;
    const auto window = std::make_unique<TfrmBaseEditor>();
    {
        const TBusyCursor busy;
        auto *frame = new TframeLogotyp2;
        frame->SetdmMain(Module());
        window->SetFrame(frame);
        window->SaveToDatabase = false;
        window->ShowModalOldStyle = true;
        window->SetCaption(QStringLiteral("Logotyp"));
        window->SetTitle(QStringLiteral("Wybierz logotyp"));
        // The frame has buttons of its own.
        if (QWidget *bottom = window->findChild<QWidget *>(QStringLiteral("pBottom")))
            bottom->hide();
        // The window works on the company itself and receives the read-only state, so a logo can
        // still be opened in a read-only frame.
        window->Initialize(fCompany, ReadOnly(), {});
        // Centred once the frame has laid itself out (a partner firm's window is smaller).
        CentreOnScreen(*window);
    }
    if (window->ShowModal() != mrOk)
        return;
    // The company's logo is read again after OK to bring fLogoBytes and the icon in line with it.
    ShowCompanyLogo();
    ControlChanged(iLogo);
}

void TframeEditorCompany::bitbtnDelClick()
{
    if (ReadOnly() || fLogoBytes.isEmpty() || !UserMessages().ShowQuestion(QStringLiteral("Usunąć grafikę ??")))
        return;
    // The company keeps its logo until GetValuesFromInterface writes these empty bytes.
    fLogoBytes.clear();
    iLogo->setIcon(QIcon());
    ControlChanged(bitbtnDel);
}
