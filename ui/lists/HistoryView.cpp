/*
 * Lists the saved versions of one database object, in a frame that can be embedded or in a modal
 * dialog around it. The frame keeps its own copy of the object, opens the object's history and
 * hands both to a glossary list. The dialog runs only if that list could be set up. Reading an
 * object afresh from the database is a separate helper that leaves the caller's object untouched.
 */
#include "ui/lists/HistoryView.h"

#include "core/app/MainDM.h"
#include "core/app/ObjectHistoryData.h"
#include "core/objects/BasicClasses.h"
#include "core/objects/DataModuleCalls.h"
#include "core/widgets/VQFormUtils.h"
#include "platform/strings/StringList.h"
#include "ui/lists/FrameGlossaryBase.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Who saved a version, when, and why.
const QStringList HistoryColumns = {QStringLiteral("UserName=Kto,100"), QStringLiteral("CREATED=Kiedy,130"),
                                    QStringLiteral("ChangeDesc=Opis,150")};

} // namespace

TframeHistoryGlossary::TframeHistoryGlossary(QWidget *aParent) : QWidget(aParent)
{
    setObjectName(QStringLiteral("frameHistoryGlossary"));
    resize(685, 534);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frameGlossary = new TframeGlossaryBase(this);
    frameGlossary->setObjectName(QStringLiteral("frameGlossary"));
    // Versions are there to look at and compare, so adding, editing and deleting are off, and so
    // is a history of the history.
    frameGlossary->InsertEnabled = false;
    frameGlossary->EditEnabled = false;
    frameGlossary->DeleteEnabled = false;
    frameGlossary->HistoryEnabled = false;
    frameGlossary->CompareEnabled = true;
    layout->addWidget(frameGlossary);
}

TframeHistoryGlossary::~TframeHistoryGlossary() = default;

// Returns false without the data module, without a history data set, or if the grid can't be set
// up.
bool TframeHistoryGlossary::ShowHistory(const TDatabaseItem &aItem, const QString &aTitle)
{
    TdmMain *module = GlobaldmMain();
    if (!module)
        return false;
    // The copy has to outlive this call: the grid is given a pointer to it below, and the caller's
    // object may be gone by then.
    FItem = aItem.Clone();
    TClientDataSet *dataSet = OpenObjectHistory(*module, *FItem, true);
    if (!dataSet)
        return false;
    TStringList columns;
    columns.AddStrings(HistoryColumns);
    frameGlossary->IsHistry = true;
    // Refreshing reads the versions of the remembered object again.
    disconnect(frameGlossary, &TframeGlossaryBase::AfterCreateGlossary, this, nullptr);
    connect(frameGlossary, &TframeGlossaryBase::AfterCreateGlossary, this, [module](TframeGlossaryBase *aFrame) {
        aFrame->SetOnRequery([module](TDatabaseItem *aItem, TObject *, const TVariantArray &) {
            if (aItem)
                (void)OpenObjectHistory(*module, *aItem, true);
        });
    });
    // OpenDataset is false because OpenObjectHistory has already opened the data set.
    const bool shown = frameGlossary->InitializeGridWithSearch({.Caption = aTitle,
                                                                .DatabaseItem = FItem.get(),
                                                                .DisplayFields = &columns,
                                                                .DataSet = dataSet,
                                                                .OpenDataset = false});
    for (QToolButton *button : {frameGlossary->tbtnInsert, frameGlossary->tbtnEdit, frameGlossary->tbtnDelete})
        button->setVisible(false);
    frameGlossary->tbtnRestore->setVisible(shown);
    return shown;
}

TformHistoryGlossary::TformHistoryGlossary(QWidget *aParent) : QDialog(aParent)
{
    setObjectName(QStringLiteral("formHistoryGlossary"));
    setWindowTitle(QStringLiteral("Historia"));
    resize(618, 492);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    frame = new TframeHistoryGlossary(this);
    layout->addWidget(frame);
}

TformHistoryGlossary::~TformHistoryGlossary() = default;

// Returns a fresh copy as stored in the database, or null for an object without a positive ID, for
// a failed read, or if the object read carries another ID than the one asked for.
std::unique_ptr<TDatabaseItem> ReadHistoryItem(const TDatabaseItem &aItem)
{
    if (aItem.Id() <= 0)
        return nullptr;
    std::unique_ptr<TDatabaseItem> read = aItem.Clone();
    if (!read->ReadFromDatabase(aItem.Id()) || read->Id() != aItem.Id())
        return nullptr;
    return read;
}

// True says the history was shown, not how the dialog was closed. exec returns only after closing,
// so the form is positioned before it.
bool ShowHistory(const TDatabaseItem &aItem, const QString &aTitle, const TVariantArray &AParams)
{
    TformHistoryGlossary form;
    const bool shown = form.frame->ShowHistory(aItem, aTitle);
    if (!shown)
        return false;
    PositionFormFromParams(&form, AParams);
    form.exec();
    return shown;
}
