#include "companies/widgets/CompanyFrame.h"

#include "ui/lists/FrameGlossaryBaseTreeView.h"
#include "ui/lists/LPCTreeViewWithSearchFrame.h"

#include <QVBoxLayout>

TframeCompany::TframeCompany(QWidget *aParent) : QWidget(aParent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    FGlossary = new TframeGlossaryBaseTreeView(this, [this](QWidget *aPanel) {
        FTree = new TframeLPCTreeViewWithSearch(aPanel);
        return FTree;
    });
    FGlossary->setObjectName(QStringLiteral("frameGlossaryBaseTreeView"));
    layout->addWidget(FGlossary);
}

TframeCompany::~TframeCompany() = default;

void TframeCompany::SetdmMain(TdmMain *aValue)
{
    FdmMain = aValue;
    FTree->SetdmMain(aValue);
}

void TframeCompany::Finalize()
{
    FTree->Finalize(true, true);
}
