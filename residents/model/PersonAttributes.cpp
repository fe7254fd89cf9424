/*
 * Reads the installation's attribute captions and each person's attribute values through stored
 * procedures, and writes the values back. Both readers go through ReadFirstRow, which shares one
 * tagged data set of the module, closes it afterwards and turns an exception while reading into
 * false, answered to the caller as nullptr. The configuration can be kept for the session, whereas
 * values are read per person and saved only after a setter has marked them changed.
 */
#include "residents/model/PersonAttributes.h"

#include "core/lpc/LPCParameterClasses.h"
#include "core/app/MainDM.h"
#include "core/objects/DataModuleCalls.h"
#include "core/rest/ServerLog.h"
#include "core/util/StoredProcParamText.h"
#include "platform/dataset/DataSet.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StringList.h"

#include <QScopeGuard>

IMPLEMENT_PERSISTENT_CLASS(TPersonAttributeConfig, TBasicPersistent, "PersonAttributes")
IMPLEMENT_PERSISTENT_CLASS(TPersonAttributes, TBasicPersistent, "PersonAttributes")

namespace {

// The general-purpose data set both readers open.
constexpr int ReadDataSetTag = 2;

// Turns the 1-based index into an array position: 1 gives 0 and 8 gives 7. The range is checked
// before the subtraction, because 0 would become -1 and then a huge unsigned position.
std::size_t AttributeSlot(TPersonAttributeRange ix)
{
    if (ix < TPersonAttributeConfig::LowIndex || ix > TPersonAttributeConfig::HighIndex)
        throw EListError(QStringLiteral("Indeks atrybutu poza zakresem: %1").arg(ix));
    return static_cast<std::size_t>(ix - TPersonAttributeConfig::LowIndex);
}

// Opens aProcedure into the read data set and hands its first row to aRead (nothing when it did
// not open or answered no row); the data set is closed afterwards. False when aRead raised.
// *aOpened (when given) tells whether the procedure opened at all.
bool ReadFirstRow(TdmMain &aModule, const QString &aProcedure, const QString &aParams,
                  const std::function<void(const TClientDataSet &)> &aRead, bool *aOpened = nullptr)
{
    // Set up before the open, so the data set is closed on every way out: not opened, no row,
    // success or an exception. The tag is shared, so aRead must not start another read through
    // this function.
    const auto close = qScopeGuard([&aModule] { aModule.StoredProcClose(ReadDataSetTag); });
    try {
        const bool opened = aModule.StoredProcOpen(DboSchema, aProcedure, aParams, ReadDataSetTag, true);
        // Reported before the rows are looked at, so an answer without rows still counts as
        // opened.
        if (aOpened)
            *aOpened = opened;
        // Not opened and no row both answer true: aRead is not called and the caller's object
        // keeps its defaults. False is left for an exception.
        if (!opened)
            return true;
        TClientDataSet &rows = *aModule.CustomDataSet(ReadDataSetTag);
        if (rows.IsEmpty())
            return true;
        rows.First();
        aRead(rows);
        return true;
    } catch (const std::exception &e) {
        // The exception ends here as a log line; callers learn of it only through the false
        // result.
        qCWarning(lcServerAccess).noquote() << aProcedure << "unreadable:" << e.what();
        return false;
    }
}

} // namespace

// ---- TPersonAttributeConfig ----

std::size_t TPersonAttributeConfig::Slot(TPersonAttributeRange ix)
{
    return AttributeSlot(ix);
}

std::unique_ptr<TPersonAttributeConfig> TPersonAttributeConfig::ReadFromDatabase(TdmMain *dmMain, bool *aOpened)
{
    std::unique_ptr<TPersonAttributeConfig> result = Create<TPersonAttributeConfig>();
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    // Set at once, so that the early return without a module also leaves a defined value.
    if (aOpened)
        *aOpened = false;
    if (!module)
        return result;
    const bool read = ReadFirstRow(
        *module, QStringLiteral("PLAN_DriverAttributeConfig_Get"), QString(),
        [&result](const TClientDataSet &rows) {
            // The column names carry the 1-based index, Attr1_label to Attr8_label and likewise
            // for _visible. A column that raises when missing abandons the whole configuration, so
            // a half-filled one is not handed out.
            for (int ix = LowIndex; ix <= HighIndex; ++ix) {
                result->SetCaption(ix, rows.FieldByName(QStringLiteral("Attr%1_label").arg(ix)).AsString());
                result->SetVisible(ix, rows.FieldByName(QStringLiteral("Attr%1_visible").arg(ix)).AsBoolean());
            }
        },
        aOpened);
    // A partly filled result is dropped here, since the captions set before the exception are
    // already in it.
    return read ? std::move(result) : nullptr;
}

std::shared_ptr<const TPersonAttributeConfig> TPersonAttributeConfig::SessionConfig(TdmMain *dmMain)
{
    // The session holds the configuration under a more general type, so the cast gives null when
    // nothing is kept or the object is of another class; both lead to a new read.
    if (auto kept = std::dynamic_pointer_cast<const TPersonAttributeConfig>(SessionPersonAttributeConfig()))
        return kept;
    // An empty configuration of a read that failed (the server unreachable a moment) is used for
    // this editor only: the next one asks again.
    bool opened = false;
    std::shared_ptr<const TPersonAttributeConfig> read = ReadFromDatabase(dmMain, &opened);
    // Both tests are needed: a procedure that opened but raised while being read gives opened true
    // and a null result, and one that did not open gives an empty object with opened false.
    if (read && opened)
        SetSessionPersonAttributeConfig(read);
    return read;
}

bool TPersonAttributeConfig::HasAttributes() const
{
    // The same test as in AddGridColumns, so true here means that at least one column is added
    // there.
    for (int ix = LowIndex; ix <= HighIndex; ++ix)
        if (Visible(ix) && !Caption(ix).isEmpty())
            return true;
    return false;
}

void TPersonAttributeConfig::AddGridColumns(TStringList &sl) const
{
    // The number in the name is the attribute index, not the column position: with only 2 and 5
    // shown, the list gets Attr2 and Attr5.
    for (int ix = LowIndex; ix <= HighIndex; ++ix)
        if (Visible(ix) && !Caption(ix).isEmpty())
            sl.Add(QStringLiteral("Attr%1=%2").arg(ix).arg(Caption(ix)));
}

void TPersonAttributeConfig::Clear()
{
    fCaption.fill(QString());
    fVisible.fill(false);
}

void TPersonAttributeConfig::Assign(const TBasicPersistent *Obj)
{
    if (const auto *source = dynamic_cast<const TPersonAttributeConfig *>(Obj)) {
        fCaption = source->fCaption;
        fVisible = source->fVisible;
        return;
    }
    TBasicPersistent::Assign(Obj);
}

bool TPersonAttributeConfig::IsEqual(const TBasicPersistent *Obj) const
{
    // A null or an object of another class gives a null cast and so compares unequal.
    const auto *other = dynamic_cast<const TPersonAttributeConfig *>(Obj);
    return other && fCaption == other->fCaption && fVisible == other->fVisible;
}

// ---- TPersonAttributes ----

std::size_t TPersonAttributes::Slot(TPersonAttributeRange ix)
{
    return AttributeSlot(ix);
}

std::unique_ptr<TPersonAttributes> TPersonAttributes::ReadFromDatabase(TdmMain *dmMain, int Driver_ID)
{
    std::unique_ptr<TPersonAttributes> result = Create<TPersonAttributes>();
    result->Clear();
    // Stored as passed, not as the global module used as a fallback below. After a read with null,
    // WriteToDatabase does nothing until SetdmMain has been called.
    result->fdmMain = dmMain;
    result->fDriver_ID = Driver_ID;
    TdmMain *module = dmMain ? dmMain : GlobaldmMain();
    if (module) {
        const bool read = ReadFirstRow(
            *module, QStringLiteral("PLAN_DriverAttributes_GET"),
            StoredProcParamText({{QStringLiteral("driver_id"), QString::number(Driver_ID)}}),
            [&result](const TClientDataSet &rows) {
                result->Id = rows.FieldByName(QStringLiteral("ID")).AsInteger();
                for (int ix = TPersonAttributeConfig::LowIndex; ix <= TPersonAttributeConfig::HighIndex; ++ix)
                    result->fAttribute.at(Slot(ix)) = rows.FieldByName(QStringLiteral("Attr%1").arg(ix)).AsBoolean();
            });
        if (!read)
            return nullptr;
    }
    // Cleared last, so freshly read values do not count as an edit and WriteToDatabase skips them.
    result->Changed = false;
    return result;
}

void TPersonAttributes::WriteToDatabase()
{
    if (!Changed || !fdmMain)
        return;
    QList<TProcParam> params{{QStringLiteral("driver_id"), QString::number(fDriver_ID)}};
    // All eight values are sent, not just the edited ones, so the object must hold the person's
    // complete set before saving.
    for (int ix = TPersonAttributeConfig::LowIndex; ix <= TPersonAttributeConfig::HighIndex; ++ix)
        params.append({QStringLiteral("attr%1").arg(ix), Attribute(ix) ? QStringLiteral("1") : QStringLiteral("0")});
    // Built as lines, each value checked; a stored procedure's lines travel joined by ", ", so the
    // procedure receives the one line "@driver_id=N, @attr1=0|1, ..., @attr8=0|1".
    (void)fdmMain->StoredProc(DboSchema, QStringLiteral("PLAN_DriverAttributes_SAVE"), StoredProcParamText(params));
}

void TPersonAttributes::SetDriver_ID(int aValue)
{
    // An equal value leaves Changed alone, so setting the same person again does not cause a
    // write.
    if (fDriver_ID == aValue)
        return;
    fDriver_ID = aValue;
    Changed = true;
}

void TPersonAttributes::SetAttribute(TPersonAttributeRange ix, bool aValue)
{
    // Slot checks the index first, so a bad one raises before anything is altered.
    bool &value = fAttribute.at(Slot(ix));
    if (value == aValue)
        return;
    value = aValue;
    Changed = true;
}

void TPersonAttributes::Clear()
{
    Id = 0;
    fDriver_ID = 0;
}

void TPersonAttributes::Assign(const TBasicPersistent *Obj)
{
    // The data module is not copied: the target keeps its own, and a copy with Changed set is
    // written through that one.
    if (const auto *source = dynamic_cast<const TPersonAttributes *>(Obj)) {
        Id = source->Id;
        fDriver_ID = source->fDriver_ID;
        fAttribute = source->fAttribute;
        Changed = source->Changed;
        return;
    }
    TBasicPersistent::Assign(Obj);
}

bool TPersonAttributes::IsEqual(const TBasicPersistent *Obj) const
{
    const auto *other = dynamic_cast<const TPersonAttributes *>(Obj);
    // Changed takes part in the comparison, so equal values with different flags are unequal; the
    // data module does not.
    return other && Id == other->Id && fDriver_ID == other->fDriver_ID && Changed == other->Changed &&
           fAttribute == other->fAttribute;
}
