/*
 * Gives the list contract its default behaviour. Operations that depend on the kind of list raise
 * through NoImplementation, so a concrete list overrides the ones it supports and a call to
 * another one fails loudly. What works here without an override is the shared part: the super
 * filter, the choice of data module, the event dispatchers that pass the list to its host, and the
 * requery option helpers. The Do... methods test their handler before calling it, so a host sets
 * only the events it needs.
 */
#include "ui/lists/FrameGlossaryBasic.h"

#include "core/objects/DataModuleCalls.h"
#include "core/util/NoImplementation.h"
#include "core/util/UserMessages.h"
#include "core/util/VQUtils.h"

#include <QAction>
#include <QApplication>

TframeGlossaryBasic::TframeGlossaryBasic(QWidget *aParent) : QWidget(aParent) {}

TframeGlossaryBasic::~TframeGlossaryBasic() = default;

// Does not return, which is why the defaults below that answer a value need no return statement
// after calling it.
void TframeGlossaryBasic::NoImplementation(const char *aOperation)
{
    RaiseNoImplementation(QString::fromLatin1(aOperation), QStringLiteral("Object of class TframeGlossaryBasic"));
}

// The text is stored before the two virtual calls, so overrides of DoAfterSuperFilterSet and
// Filter already read the new value from SuperFilter().
void TframeGlossaryBasic::SetSuperFilter(const QString &aFilter)
{
    FSuperFilter = aFilter;
    DoAfterSuperFilterSet();
    Filter();
}

// The global module is looked up on each call and not kept, so a list without its own module
// follows whatever GlobaldmMain() answers at that time.
TdmMain *TframeGlossaryBasic::dmMain() const
{
    return FdmMain ? FdmMain : GlobaldmMain();
}

// The default raises instead of answering 0, because 0 is a meaningful answer to callers: the
// compare operation, for one, takes a prior id of 0 as "this is the first version".
int TframeGlossaryBasic::CurrentDatabaseItem_ID()
{
    NoImplementation("CurrentDatabaseItem_ID");
}

int TframeGlossaryBasic::PriorDatabaseItem_ID()
{
    NoImplementation("PriorDatabaseItem_ID");
}

TDateTime TframeGlossaryBasic::CurrentDatabaseItem_ValidDate()
{
    NoImplementation("CurrentDatabaseItem_ValidDate");
}

bool TframeGlossaryBasic::CurrentDatabaseItem_ValidRef()
{
    NoImplementation("CurrentDatabaseItem_ValidRef");
}

bool TframeGlossaryBasic::CurrentDatabaseItem_InRef()
{
    NoImplementation("CurrentDatabaseItem_InRef");
}

void TframeGlossaryBasic::FirstItem()
{
    NoImplementation("FirstItem");
}

void TframeGlossaryBasic::PriorItem()
{
    NoImplementation("PriorItem");
}

void TframeGlossaryBasic::NextItem()
{
    NoImplementation("NextItem");
}

void TframeGlossaryBasic::LastItem()
{
    NoImplementation("LastItem");
}

bool TframeGlossaryBasic::Eof()
{
    NoImplementation("Eof");
}

bool TframeGlossaryBasic::Bof()
{
    NoImplementation("Bof");
}

bool TframeGlossaryBasic::IsFirst()
{
    NoImplementation("IsFirst");
}

bool TframeGlossaryBasic::IsLast()
{
    NoImplementation("IsLast");
}

bool TframeGlossaryBasic::GetActive()
{
    NoImplementation("GetActive");
}

// Maps the flag to the virtual Open and Close, so a list that overrides those two needs no
// override here. The present state is not tested: setting true on an open list calls Open again.
void TframeGlossaryBasic::SetActiveState(bool aValue)
{
    if (aValue)
        Open();
    else
        Close();
}

void TframeGlossaryBasic::Open()
{
    NoImplementation("Open");
}

void TframeGlossaryBasic::Close()
{
    NoImplementation("Close");
}

void TframeGlossaryBasic::DisableControls()
{
    NoImplementation("DisableControls");
}

void TframeGlossaryBasic::EnableControls()
{
    NoImplementation("EnableControls");
}

bool TframeGlossaryBasic::IsEmpty()
{
    NoImplementation("IsEmpty");
}

bool TframeGlossaryBasic::LocateById(int)
{
    NoImplementation("LocateById");
}

bool TframeGlossaryBasic::LocateByValidDate(TDateTime)
{
    NoImplementation("LocateByValidDate");
}

void TframeGlossaryBasic::AutosizeGridColumns()
{
    NoImplementation("AutosizeGridColumns");
}

void TframeGlossaryBasic::Finalize(bool, bool)
{
    NoImplementation("Finalize");
}

void TframeGlossaryBasic::RebuildItemFilter(TDatabaseItem *, TFilterList *)
{
    NoImplementation("RebuildItemFilter");
}

void TframeGlossaryBasic::ClickFilterButton(int, const QString &)
{
    NoImplementation("ClickFilterButton");
}

void TframeGlossaryBasic::ClearPopupMenu()
{
    NoImplementation("ClearPopupMenu");
}

QAction *TframeGlossaryBasic::AddPopupMenu(const QString &)
{
    NoImplementation("AddPopupMenu");
}

void TframeGlossaryBasic::InsertItem()
{
    NoImplementation("InsertItem");
}

void TframeGlossaryBasic::Edititem()
{
    NoImplementation("Edititem");
}

void TframeGlossaryBasic::DeleteItem()
{
    NoImplementation("DeleteItem");
}

void TframeGlossaryBasic::ShowItemProperty()
{
    NoImplementation("ShowItemProperty");
}

int TframeGlossaryBasic::GetInteger(const QString &)
{
    NoImplementation("GetInteger");
}

QString TframeGlossaryBasic::GetString(const QString &)
{
    NoImplementation("GetString");
}

Variant TframeGlossaryBasic::GetValue(const QString &)
{
    NoImplementation("GetValue");
}

TDateTime TframeGlossaryBasic::GetDateTime(const QString &)
{
    NoImplementation("GetDateTime");
}

bool TframeGlossaryBasic::GetBoolean(const QString &)
{
    NoImplementation("GetBoolean");
}

void TframeGlossaryBasic::Filter()
{
    NoImplementation("Filter");
}

void TframeGlossaryBasic::RefreshItems(TObject *)
{
    NoImplementation("RefreshItems");
}

// Calling an empty std::function throws, hence the test here and in the dispatchers below. The
// list passes itself, so one handler can serve several lists.
void TframeGlossaryBasic::DoInitializeMenuPopupItems()
{
    if (OnInitializeMenuPopupItems)
        OnInitializeMenuPopupItems(this);
}

void TframeGlossaryBasic::DoAfterScroll()
{
    if (OnAfterScroll)
        OnAfterScroll(this);
}

void TframeGlossaryBasic::DoAfterOpen()
{
    if (OnAfterOpen)
        OnAfterOpen(this);
}

bool TframeGlossaryBasic::DoRebuildFilter(TFilterList *aFilters, const TVariantArray &aParams)
{
    return RebuildFilterProc && RebuildFilterProc(aFilters, aParams);
}

// True means that a handler was there and ran; the handler has no way to report its own failure.
// It gets the list's item and source as they are, either of which may be nullptr.
bool TframeGlossaryBasic::DoRequery(const TVariantArray &aParams)
{
    if (!OnRequery)
        return false;
    OnRequery(FDatabaseItem, FSource, aParams);
    return true;
}

QString TframeGlossaryBasic::RequeryFilterExpression(const QString &AExpression)
{
    return QStringLiteral("FilterExpression=") + AExpression;
}

// The outcome of ParamAsString is not looked at, so a caller cannot tell a missing option from an
// empty expression.
QString TframeGlossaryBasic::GetRequeryFilterExpression(const TVariantArray &aParams)
{
    QString value;
    ParamAsString(QStringLiteral("FilterExpression"), aParams, value);
    return value;
}

// Lets a host withdraw its handlers before it goes, as they may hold pointers to it. Only these
// std::function members are emptied; Qt signal connections stay.
void TframeGlossaryBasic::ClearEvents()
{
    OnAfterScroll = nullptr;
    OnInitializeMenuPopupItems = nullptr;
    OnAfterOpen = nullptr;
    OnRequery = nullptr;
    RebuildFilterProc = nullptr;
}

// The comparison ignores case. A list that does not override DataSetName has an empty name and so
// equals only an empty AName.
bool TframeGlossaryBasic::DataSetNameEquals(const QString &AName)
{
    return DataSetName().toLower() == AName.toLower();
}

// Events are processed once so that the busy state can be painted before long work blocks the
// event loop. User input is left out, so a click cannot start a second operation in the middle; Qt
// delivers it later.
void TframeGlossaryBasic::ShowHourglassCursor()
{
    UserMessages().SetBusy(true);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Nothing restores the cursor by itself, so a caller of ShowHourglassCursor has to reach this on
// its error paths too.
void TframeGlossaryBasic::ShowDefaultCursor()
{
    UserMessages().SetBusy(false);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
