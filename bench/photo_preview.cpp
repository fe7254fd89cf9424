// The photograph dialog's live preview at 640 x 480 from the synthetic camera (30 frames a
// second), offscreen: frames shown per second, frames dropped, and the processor time the program
// spends (its share of one core) while previewing, beside the same window without the camera.
#include "core/app/Globals.h"
#include "core/app/MainDM.h"
#include "core/attachments/FileAttachmentClasses.h"
#include "core/config/XniFile.h"
#include "core/lpc/LPCParameterClasses.h"
#include "core/rest/ServerContext.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "residents/model/Person.h"
#include "residents/model/PersonDocument.h"
#include "residents/widgets/photo/CameraFrame.h"
#include "residents/widgets/photo/SyntheticCamera.h"
#include "residents/widgets/photo/VFrames.h"
#include "server/demo/DemoLpcParameterSets.h"
#include "server/http/Server.h"
#include "server/methods/LpcParameters.h"
#include "ui/editors/BaseEditorForm.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <QTemporaryDir>

#include <sys/resource.h>

#include <cstdio>

namespace {

// Measures one editor window twice for the same length of time, first at rest with the camera
// stopped and then with the live picture running, and sets the two processor shares against each
// other. Both spans go through Run, which keeps the event loop turning while the window works. The
// server, the globals, the current user and the data module are set up before the window and taken
// down after it. The counts cover the whole process, the in-process server included.
constexpr int Seconds = 10;

// User and system time of all the process's threads since it started, so only the difference of
// two readings means anything. The microseconds are added before dividing and need no carry: 1 s
// 500000 us and 0 s 700000 us give 1 + 1.2 = 2.2.
double ProcessorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Both in seconds; Processor / Wall is the share of one core, which can pass 1 when several
// threads are busy.
struct TSpan
{
    double Wall = 0;
    double Processor = 0;
};

// Runs the event loop for aSeconds and measures it.
TSpan Run(int aSeconds)
{
    QElapsedTimer wall;
    const double processor = ProcessorSeconds();
    wall.start();
    QEventLoop loop;
    // A timer this long is coarse in Qt and may fire some percent early or late, so callers divide
    // by the measured Wall, not by aSeconds.
    QTimer::singleShot(aSeconds * 1000, &loop, &QEventLoop::quit);
    loop.exec();
    return {wall.nsecsElapsed() / 1e9, ProcessorSeconds() - processor};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("TESSARIA_CAMERA", "synthetic");
    QApplication app(argc, argv);
    RegisterLPCParameterClasses();
    RegisterUsersClasses();
    RegisterPersonClasses();
    RegisterFileAttachmentClasses();

    // Parameter set 306 (the crop's proportions) comes from the program's server.
    server::Server server;
    const QString login = QStringLiteral("urzednik");
    const QString password = QStringLiteral("tajne");
    const qint64 user = server.addUser(login, password);
    server::seedLpcParameterSetsDemo(server);
    server.start();
    QTemporaryDir dir;
    // The file has to be written before InitializeGlobals is given its directory.
    TXniFile params(dir.filePath(QStringLiteral("params.xni")), XniFileKey());
    params.WriteString(QStringLiteral("Connection"), QStringLiteral("URL"), server.methodUrl());
    params.UpdateFile();
    InitializeGlobals(dir.path(), dir.path());
    SetServerBaseURL(server.methodUrl());
    std::unique_ptr<TUser> current = Create<TUser>();
    current->SetId(static_cast<int>(user));
    current->SetLogin(login);
    current->SetPassword(password);
    SetCurrentUser(std::move(current));
    SetCurrentCredentialsProvider([login, password] { return TServerCredentials{login, password}; });
    auto dataModule = std::make_unique<TdmMain>();

    {
        // Declared before the window, so it is destroyed after the window that was initialized
        // with it.
        std::unique_ptr<TPersonDocument> document = Create<TPersonDocument>();
        TfrmBaseEditor window;
        auto *frame = new TframeCamera;
        window.SetFrame(frame);
        window.SaveToDatabase = false;
        window.Initialize(document.get(), false, {});
        window.show();
        Run(1);
        // The span at rest needs the camera off, and it may already be running once the window is
        // shown.
        if (frame->CameraActive())
            frame->findChild<QAction *>(QStringLiteral("acCameraStop"))->trigger();
        const TSpan idle = Run(Seconds);

        frame->AutoStartCamera();
        if (!frame->CameraActive())
            qFatal("the synthetic camera did not start");
        // A second of running first keeps the camera's start out of the measured span.
        Run(1);
        // The counters run on, so the span's frames are a difference: 30 before and 330 after make
        // 300, or 30.0 a second over 10 s.
        const int shownBefore = frame->VideoImage()->FramesShown();
        const int droppedBefore = frame->VideoImage()->FramesDropped();
        const TSpan live = Run(Seconds);
        const int shown = frame->VideoImage()->FramesShown() - shownBefore;
        const int dropped = frame->VideoImage()->FramesDropped() - droppedBefore;

        std::printf("Preview of the synthetic camera at 640x480, %d frames a second, for %.1f s (offscreen).\n",
                    TSyntheticCamera::FramesPerSecond, live.Wall);
        std::printf("frames shown per second            %6.1f\n", shown / live.Wall);
        std::printf("frames dropped (arrived while one was being drawn)  %d\n", dropped);
        // The floor of 1 avoids dividing by zero when no frame was shown.
        std::printf("processor share while previewing   %6.1f %% of one core (%.1f ms per frame shown)\n",
                    100 * live.Processor / live.Wall, 1000 * live.Processor / std::max(1, shown));
        std::printf("the same window without the camera %6.1f %% of one core\n", 100 * idle.Processor / idle.Wall);
        // The synthetic camera paints its pictures in this process, where a webcam's driver would
        // deliver them: that part is the camera's, not the preview's.
        QElapsedTimer painting;
        painting.start();
        // One second's worth of pictures, so the seconds they take are already a share of a core:
        // 0.03 s is 3.0 %.
        for (int i = 0; i < TSyntheticCamera::FramesPerSecond; ++i)
            TSyntheticCamera::Picture(i, 640, 480);
        const double camera = painting.nsecsElapsed() / 1e9;
        std::printf("the synthetic camera painting its pictures  %6.1f %% of one core\n", 100 * camera);
        // All three terms are fractions of one core: 0.08 - 0.01 - 0.03 prints 4.0 %. Nothing
        // clamps the result, so noise can take it below zero.
        std::printf("the preview's own share (less the window at rest and the camera)  %6.1f %% of one core\n",
                    100 * (live.Processor / live.Wall - idle.Processor / idle.Wall - camera));
    }
    // The window is gone by the end of the block above; the data module goes before the globals,
    // and the server stops last.
    dataModule.reset();
    FinalizeGlobals();
    server.stop();
    return 0;
}
