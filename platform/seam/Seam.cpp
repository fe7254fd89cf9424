/*
 * Keeps one process-wide register of seams, which each seam enters on construction and leaves on
 * destruction under a single lock. A snapshot walks the register to collect restoring calls, and
 * Restore later matches them to seams by address. Guards carry their own undo calls and do not
 * touch the register.
 */
#include "platform/seam/Seam.h"

#include <algorithm>

namespace {

// The seams of the process. Constant-initialised, so that a seam made during another
// translation unit's start-up finds the list ready.
constinit std::mutex SeamsLock;
constinit std::vector<TSeamBase *> *Seams = nullptr;

} // namespace

TSeamBase::TSeamBase()
{
    const std::lock_guard lock(SeamsLock);
    if (!Seams)
        Seams = new std::vector<TSeamBase *>();
    Seams->push_back(this);
}

TSeamBase::~TSeamBase()
{
    const std::lock_guard lock(SeamsLock);
    Seams->erase(std::remove(Seams->begin(), Seams->end(), this), Seams->end());
}

TSeamSnapshot::TSeamSnapshot()
{
    const std::lock_guard lock(SeamsLock);
    if (Seams)
        for (TSeamBase *seam : *Seams)
            FSaved.emplace_back(seam, seam->Saved());
}

void TSeamSnapshot::Restore() const
{
    // Copied so that the lock is free while the restoring calls run: code they reach may construct
    // a seam, which takes the same non-recursive lock.
    std::vector<TSeamBase *> seams;
    {
        const std::lock_guard lock(SeamsLock);
        if (Seams)
            seams = *Seams;
    }
    for (TSeamBase *seam : seams) {
        const auto saved =
            std::find_if(FSaved.begin(), FSaved.end(), [seam](const auto &s) { return s.first == seam; });
        if (saved != FSaved.end())
            saved->second();
        else
            seam->Reset();
    }
}

TSeamGuards::TSeamGuards(TSeamGuards &&aOther) noexcept : FUndo(std::move(aOther.FUndo)), FKept(std::move(aOther.FKept))
{
    aOther.FUndo.clear();
    aOther.FKept.clear();
}

TSeamGuards::~TSeamGuards()
{
    // When one seam was installed twice, this order puts its oldest value back last.
    for (auto undo = FUndo.rbegin(); undo != FUndo.rend(); ++undo)
        (*undo)();
    FUndo.clear();
    FKept.clear();
}
