#pragma once

#include "platform/report/FrxComponent.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

// The engine's XML, read and written byte for byte where nothing changed.
//
// Reading goes through QXmlStreamReader over the bytes taken one to one as Latin-1 characters, so
// that attribute values come out as the file's bytes whatever their encoding: the engine declares
// UTF-8 but its older generations wrote 8-bit code pages into the same file (see TfrxFileInfo).
// Writing is our own: QXmlStreamWriter would write named entities and Unicode, where the engine
// writes numeric references ("&#34;", "&#13;&#10;") and the original 8-bit bytes.
//
// The typed objects come from CreateFrxComponent; the root carries the file's conventions. Bytes
// that are not well-formed XML, or a document without a root element, raise EReportError.
std::unique_ptr<TfrxComponent> ReadFrxXml(QByteArrayView aBytes);
QByteArray WriteFrxXml(const TfrxComponent &aRoot);

class TfrxReport;

// A template: the root must be the engine's report (or an inherited one).
std::unique_ptr<TfrxReport> ReadFrxReport(QByteArrayView aBytes);
