// Painting on the calling thread, without Qt Gui's thread pool.
//
// Qt Gui 6.4 cuts a fill of more than about a hundred lines (a window's background, a frame's
// vertical line, a gradient), an image conversion and a smooth scale of a large picture into
// pieces, hands them to the global thread pool and waits for all of them, unless the calling
// thread is one of that pool's own (it asks QThreadPool::contains). The pieces of a window's
// paint are small: waking the pool's threads and being woken again costs more than the work, on
// a virtual machine, where each wake-up of an idle processor goes through the host, many times
// more (the person editor's first paint spent a fifth of its time so, the camera preview half of
// its processor time). The program defines QThreadPool::contains itself: the dynamic linker binds
// Qt Gui's calls to the program's definition ahead of Qt Core's, and the answer for the global
// pool asked about the calling thread is yes, so Qt does the work at once where it is asked for.
// Every other question gets Qt Core's own answer. Nothing of the program uses the global pool.
//
// Linked as an object library into the programs (an archive member nobody calls would be left
// out): the program, the widget tests and the benchmarks.
#include <QThread>
#include <QThreadPool>

#include <dlfcn.h>

namespace {

using TContains = bool (*)(const QThreadPool *, const QThread *);

// Qt Core's own QThreadPool::contains, the next definition after the program's.
TContains QtContains()
{
    static const TContains contains =
        reinterpret_cast<TContains>(dlsym(RTLD_NEXT, "_ZNK11QThreadPool8containsEPK7QThread"));
    return contains;
}

} // namespace

bool QThreadPool::contains(const QThread *aThread) const
{
    if (aThread == QThread::currentThread() && this == QThreadPool::globalInstance())
        return true;
    const TContains contains = QtContains();
    return contains && contains(this, aThread);
}
