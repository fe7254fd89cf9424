#pragma once

#include <QByteArray>
#include <QString>

// Templates and prepared reports written the way the engine writes them, for the tests.
namespace FrxFixtures {

// A Delphi property stream of string lists, hex-encoded: Left/Top, then each named list.
QByteArray PropDataHex(const QList<std::pair<QByteArray, QList<QByteArray>>> &aLists);

// A picture property stream around image bytes under the given graphic class name.
QByteArray PicturePropDataHex(const QByteArray &aClassName, const QByteArray &aImage);

// A small PNG image.
QByteArray PngImage(int aWidth, int aHeight);

} // namespace FrxFixtures
