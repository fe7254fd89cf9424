#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

// A seam: a replaceable piece of process-wide behaviour (a provider, a handler, an interface the
// program answers through), one value read by the code that needs it and installed from outside:
// by the program's composition at start-up, in tests by the test composition or a TSeamGuard.
// Every seam of the process is listed, so that a test can put all of them back at once
// (TSeamSnapshot). Any thread may read or install one.
class TSeamBase
{
public:
    TSeamBase(const TSeamBase &) = delete;
    TSeamBase &operator=(const TSeamBase &) = delete;

protected:
    TSeamBase();
    virtual ~TSeamBase();

private:
    friend class TSeamSnapshot;
    // A call that puts the value of now back.
    virtual std::function<void()> Saved() = 0;
    // Back to the value the seam started with.
    virtual void Reset() = 0;
};

// A seam of type T (copyable: a function, an interface pointer, a small record of functions).
// Keep one in a function-local static, so that it exists before its first use from any
// translation unit.
template <class T> class TSeam final : public TSeamBase
{
public:
    explicit TSeam(T aInitial = T()) : FInitial(aInitial), FValue(std::move(aInitial)) {}

    T Get() const
    {
        const std::lock_guard lock(FLock);
        return FValue;
    }
    // Installs aValue and answers the value it replaces.
    T Set(T aValue)
    {
        const std::lock_guard lock(FLock);
        std::swap(FValue, aValue);
        return aValue;
    }

private:
    std::function<void()> Saved() override
    {
        return [this, saved = Get()]() { Set(saved); };
    }
    void Reset() override { Set(FInitial); }

    const T FInitial;
    mutable std::mutex FLock;
    T FValue;
};

// Every seam of the process as it is when taken. Restore puts them back; a seam first used
// after the snapshot was taken goes back to its initial value.
class TSeamSnapshot
{
public:
    TSeamSnapshot();
    void Restore() const;

private:
    std::vector<std::pair<TSeamBase *, std::function<void()>>> FSaved;
};

// Installs a value through a seam's installer (a function that installs its argument and
// answers the value it replaced) for the guard's lifetime.
template <class T> class TSeamGuard
{
public:
    TSeamGuard(T (*aInstall)(T), std::type_identity_t<T> aValue)
        : FInstall(aInstall), FPrevious(aInstall(std::move(aValue)))
    {
    }
    ~TSeamGuard() { FInstall(std::move(FPrevious)); }
    TSeamGuard(const TSeamGuard &) = delete;
    TSeamGuard &operator=(const TSeamGuard &) = delete;

private:
    T (*FInstall)(T);
    T FPrevious;
};

// Several seams installed together and put back together, the last installed first; the
// objects kept for them are freed after that. The program's composition answers one.
class TSeamGuards
{
public:
    TSeamGuards() = default;
    ~TSeamGuards();
    TSeamGuards(TSeamGuards &&aOther) noexcept;
    TSeamGuards &operator=(TSeamGuards &&) = delete;
    TSeamGuards(const TSeamGuards &) = delete;
    TSeamGuards &operator=(const TSeamGuards &) = delete;

    template <class T> void Install(T (*aInstall)(T), std::type_identity_t<T> aValue)
    {
        T previous = aInstall(std::move(aValue));
        FUndo.push_back([aInstall, previous = std::move(previous)]() { aInstall(previous); });
    }
    // Keeps aObject alive while the seams are installed (an implementation installed by pointer).
    template <class T> T *Keep(std::unique_ptr<T> aObject)
    {
        T *object = aObject.get();
        FKept.push_back(std::shared_ptr<void>(std::move(aObject)));
        return object;
    }

private:
    std::vector<std::function<void()>> FUndo;
    std::vector<std::shared_ptr<void>> FKept;
};
