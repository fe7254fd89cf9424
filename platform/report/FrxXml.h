#pragma once

#include "platform/report/FrxComponent.h"

#include <QByteArray>
#include <QByteArrayView>

#include <functional>
#include <memory>
#include <vector>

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

// Children written in place of an element's own: elements kept elsewhere as their bytes (the
// prepared pages). Write gets the child's index, its depth and whether lines are broken around it,
// and writes it without the line break and indentation before it. Size, when given, says how many
// bytes Write would write (the document is counted before it is written); without it the child is
// written aside to be counted.
struct TfrxSplice
{
    const TfrxComponent *Section = nullptr;
    size_t Count = 0;
    std::function<bool(size_t aIndex)> IsText;
    std::function<void(QByteArray &aOut, size_t aIndex, int aDepth, bool aPretty)> Write;
    std::function<qsizetype(size_t aIndex, int aDepth, bool aPretty)> Size;
};
QByteArray WriteFrxXml(const TfrxComponent &aRoot, const std::vector<TfrxSplice> &aSplices = {});
// One node as WriteFrxXml writes it at that depth, without the line break and indentation before
// it; the conventions are those of the node's root.
void AppendFrxXml(QByteArray &aOut, const TfrxComponent &aNode, int aDepth, bool aPretty);
// The number of bytes AppendFrxXml would append.
qsizetype FrxXmlSize(const TfrxComponent &aNode, int aDepth, bool aPretty);

// One element's bytes (as AppendFrxXml wrote them, or as a file held them) read into objects typed
// as children of aParent at aDepth of their document. They carry no file conventions: they are
// meant to hang below aParent's root. Bytes that are not one well-formed element raise EReportError.
std::unique_ptr<TfrxComponent> ReadFrxXmlElement(QByteArrayView aBytes, const TfrxComponent *aParent, int aDepth);

// An element of a document left as its bytes: where they lie, and the element with its own
// attributes alone (no children).
struct TfrxDeferredElement
{
    qsizetype Begin = 0;
    qsizetype End = 0;
    std::unique_ptr<TfrxComponent> Head;
};

// Reads a document as ReadFrxXml does, except for the child elements of the root's first child
// element named aSection: those are checked as a whole reading would check them, but left as their
// bytes (aDeferred, in order) and the section is read empty. A document of another shape (anything
// but elements and white space in the section, declarations, character data sections) is read
// whole, aDeferred empty. Errors are those of ReadFrxXml.
std::unique_ptr<TfrxComponent> ReadFrxXmlDeferring(const QByteArray &aBytes, QStringView aSection,
                                                   std::vector<TfrxDeferredElement> &aDeferred);

class TfrxReport;

// A template: the root must be the engine's report (or an inherited one).
std::unique_ptr<TfrxReport> ReadFrxReport(QByteArrayView aBytes);
