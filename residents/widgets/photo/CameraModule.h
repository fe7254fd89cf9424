#pragma once

#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The camera engine (Qt Multimedia) lives in a library of its own, libtessaria_camera.so, opened
// on the first use of a camera: a program that never opens the photograph dialog never loads
// Qt Multimedia. This header is all the rest of the program sees of it, and names no type of it.

// One capture format of a device: its size and its four-character code (empty when the engine
// knows none for it).
struct TCaptureFormat
{
    int Width = 0;
    int Height = 0;
    QString FourCC;
    // The format's index among every format of the device.
    int Index = 0;
};

// Where a running capture hands its frames; called on the capture's own thread.
class IFrameReceiver
{
public:
    virtual ~IFrameReceiver() = default;
    // Whether a frame is wanted now; false while the previous one is still on its way, so the
    // capture can drop a frame before converting it.
    virtual bool FrameWanted() = 0;
    // The frame asked for with FrameWanted (a null image when it could not be converted).
    virtual void FrameArrived(QImage aFrame) = 0;
};

// A started capture of one device. Its destructor stops the capture; no frame reaches the receiver
// once it has returned.
class ICameraDevice
{
public:
    virtual ~ICameraDevice() = default;
    // The device's capture formats of the sizes the photograph uses (640 x 480 and 640 x 360).
    virtual QList<TCaptureFormat> Formats() const = 0;
    // Switches the capture to the format of that index (TCaptureFormat::Index).
    virtual void SetFormat(int aIndex) = 0;
    // The device and its running format in words, for the properties box.
    virtual QString Description() const = 0;
};

class ICameraModule
{
public:
    virtual ~ICameraModule() = default;
    // The names of the video capture devices.
    virtual QStringList DeviceNames() = 0;
    // Opens and starts the named device, its frames going to aReceiver (which outlives the
    // device); nullptr when it cannot be started.
    virtual std::unique_ptr<ICameraDevice> Start(const QString &aName, IFrameReceiver *aReceiver) = 0;
};

// The engine library's one entry point, looked up by this name.
#define TESSARIA_CAMERA_MODULE_ENTRY "TessariaCameraModule"
extern "C" ICameraModule *TessariaCameraModule();

// The engine library, opened on the first call: the entry point when the program itself holds it,
// else libtessaria_camera.so from the program's folder or the build folder. nullptr (reported once
// as a warning) when it cannot be opened.
ICameraModule *CameraModule();

// Whether Qt Multimedia (libQt6Multimedia) is mapped into this process.
bool CameraEngineLibraryLoaded();
