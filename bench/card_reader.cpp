// The reader frame's poll on the real PC/SC stack: pcscd with a vpcd reader and a card of ours on
// it (the tests' virtual reader). Prints the processor time of one poll with a card present, on
// the GUI thread and on every thread of the process together (the PC/SC library's and the virtual
// card's own included, so an upper bound), and its share of one core at the 300 ms period (goal:
// under 1%), the share the frame's own timer really takes over ten seconds, and the time from
// placing a card to the frame's OnCardRecognized (goal: at most one period plus 50 ms).
#include "cards/widgets/EmCardReaderChoiceFrame.h"

#include "tests/cards/readers/VirtualCardReader.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <thread>
#include <vector>

namespace {

const QByteArray Classic4kAtr = QByteArray::fromHex("3B8F8001804F0CA0000003060300020000000069");
const QByteArray UidAnswer = QByteArray::fromHex("04112233445566"
                                                 "9000");
constexpr int Polls = 200;
constexpr int TimerSeconds = 10;
constexpr int Placements = 15;

double ThreadCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Every thread of the process together.
double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

template <typename Condition> void Await(const Condition &aCondition)
{
    while (!aCondition())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double Median(std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    return aValues[aValues.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TVirtualReaderService service;
    QString whyNot;
    if (!service.Start(&whyNot)) {
        std::printf("pcscd with a virtual reader cannot run here: %s\n", qPrintable(whyNot));
        return 1;
    }
    if (!LoadWinSCard()) {
        std::printf("libpcsclite.so.1 cannot be loaded\n");
        return 1;
    }

    qint64 lastCard = -1;
    QElapsedTimer sinceStart;
    sinceStart.start();
    qint64 recognizedAt = 0;
    TFrameEmCardReaderChoice frame(nullptr, WinSCard());
    frame.SetOnCardRecognized([&](qint64 aCardID, int, int &aError) {
        if (aCardID != 0 && lastCard != aCardID)
            recognizedAt = sinceStart.nsecsElapsed();
        // A card that stays is answered "already read", as the hosts do.
        aError = aCardID != 0 && lastCard == aCardID ? 2 : 0;
        lastCard = aCardID;
    });
    frame.PrepareInterface(nullptr, false, {false, true, 2, TVirtualReaderService::ReaderName()});
    frame.SetDisableCardRecognization(false);

    TVirtualCard card;
    if (!card.Place(service.CardPort(), Classic4kAtr, UidAnswer)) {
        std::printf("the virtual card cannot reach vpcd\n");
        return 1;
    }
    Await([&] { return lastCard > 0; });

    // One poll after another with the card present, on this (the GUI) thread.
    std::vector<double> cpu;
    std::vector<double> processCpu;
    std::vector<double> wall;
    for (int i = 0; i < Polls; ++i) {
        QElapsedTimer timer;
        timer.start();
        const double processBefore = ProcessCpuSeconds();
        const double before = ThreadCpuSeconds();
        frame.tmrGetCardNumberTimer();
        cpu.push_back(ThreadCpuSeconds() - before);
        processCpu.push_back(ProcessCpuSeconds() - processBefore);
        wall.push_back(double(timer.nsecsElapsed()) / 1e9);
        if (lastCard <= 0) {
            std::printf("the card was lost during the polls\n");
            return 1;
        }
    }
    const double cpuPerPoll = Median(cpu);
    std::printf("Poll with a card present, %d polls (median):\n", Polls);
    std::printf("  processor time per poll (GUI thread): %.1f us\n", cpuPerPoll * 1e6);
    const double processCpuPerPoll = Median(processCpu);
    std::printf("  processor time per poll (every thread of the process): %.1f us\n", processCpuPerPoll * 1e6);
    std::printf("  wall time per poll (with pcscd and the card): %.2f ms\n", Median(wall) * 1e3);
    std::printf("  share of one core at the %d ms period: %.3f%% GUI thread, %.3f%% every thread   (goal: under 1%%)\n",
                TFrameEmCardReaderChoice::PollInterval,
                100.0 * cpuPerPoll / (TFrameEmCardReaderChoice::PollInterval / 1000.0),
                100.0 * processCpuPerPoll / (TFrameEmCardReaderChoice::PollInterval / 1000.0));

    // The frame's own timer, event loop included.
    {
        QElapsedTimer timer;
        timer.start();
        const double processBefore = ProcessCpuSeconds();
        const double before = ThreadCpuSeconds();
        Await([&] { return timer.elapsed() >= TimerSeconds * 1000; });
        const double used = ThreadCpuSeconds() - before;
        const double processUsed = ProcessCpuSeconds() - processBefore;
        const double seconds = double(timer.elapsed()) / 1000.0;
        std::printf("  the frame's timer over %d s: %.3f%% of one core (GUI thread), %.3f%% (every thread)\n",
                    TimerSeconds, 100.0 * used / seconds, 100.0 * processUsed / seconds);
    }

    // Card placed -> OnCardRecognized. pcscd looks at a vpcd reader every 400 ms on its own, so
    // besides the time from placing the card, the time from the moment pcscd reports it present
    // (a context of its own waiting in SCardGetStatusChange on another thread) is what the frame
    // adds.
    const TWinSCardFunctions &pcsc = WinSCard();
    const QByteArray readerName = TVirtualReaderService::ReaderName().toUtf8();
    SCARDCONTEXT context = 0;
    pcsc.SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &context);
    const auto waitForState = [&](SCARDCONTEXT aContext, DWORD aWanted) {
        SCARD_READERSTATE state{};
        state.szReader = readerName.constData();
        state.dwCurrentState = SCARD_STATE_UNAWARE;
        for (int i = 0; i < 50; ++i) {
            if (pcsc.SCardGetStatusChange(aContext, 200, &state, 1) == SCARD_S_SUCCESS) {
                if (state.dwEventState & aWanted)
                    return true;
                state.dwCurrentState = state.dwEventState & ~DWORD(SCARD_STATE_CHANGED);
            }
        }
        return false;
    };
    std::vector<double> fromPlaced;
    std::vector<double> fromPresent;
    for (int i = 0; i < Placements; ++i) {
        card.Remove();
        if (!waitForState(context, SCARD_STATE_EMPTY)) {
            std::printf("pcscd did not see the card go\n");
            return 1;
        }
        Await([&] { return lastCard == 0; });
        // Placed at another moment of the poll period each round.
        bool due = false;
        QTimer::singleShot(37 * i % TFrameEmCardReaderChoice::PollInterval, [&] { due = true; });
        Await([&] { return due; });
        std::atomic<qint64> presentAt{0};
        std::thread watcher([&] {
            SCARDCONTEXT own = 0;
            pcsc.SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &own);
            if (waitForState(own, SCARD_STATE_PRESENT))
                presentAt = sinceStart.nsecsElapsed();
            pcsc.SCardReleaseContext(own);
        });
        recognizedAt = 0;
        const qint64 placedAt = sinceStart.nsecsElapsed();
        if (!card.Place(service.CardPort(), Classic4kAtr, UidAnswer)) {
            std::printf("the virtual card cannot reach vpcd\n");
            return 1;
        }
        Await([&] { return recognizedAt != 0; });
        watcher.join();
        fromPlaced.push_back(double(recognizedAt - placedAt) / 1e6);
        if (presentAt != 0)
            fromPresent.push_back(double(recognizedAt - presentAt) / 1e6);
    }
    pcsc.SCardReleaseContext(context);
    std::sort(fromPlaced.begin(), fromPlaced.end());
    std::sort(fromPresent.begin(), fromPresent.end());
    std::printf("Card placed -> OnCardRecognized, %d placements (goal: <= %d ms):\n", Placements,
                TFrameEmCardReaderChoice::PollInterval + 50);
    std::printf("  from placing the card on vpcd: median %.0f ms, max %.0f ms\n", fromPlaced[fromPlaced.size() / 2],
                fromPlaced.back());
    if (!fromPresent.empty())
        std::printf("  from pcscd reporting it present: median %.0f ms, max %.0f ms\n",
                    fromPresent[fromPresent.size() / 2], fromPresent.back());
    card.Remove();
    service.Stop();
    return 0;
}
