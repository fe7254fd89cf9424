#pragma once

// Filling the bookmarks of a form template kept as a word-processor file: a Writer document
// (.odt: text:bookmark, text:bookmark-start / text:bookmark-end in content.xml and styles.xml) or a
// Word document (.docx: w:bookmarkStart / w:bookmarkEnd in word/document.xml and the headers and
// footers), rewritten inside its zip archive. The two word processors' own text operations are
// kept by file type: a text is inserted after a Word bookmark (the bookmark's own text stays) and
// replaces a Writer bookmark's text; a check-box field ("INF_CHK_" ...) whose text is not "1"
// empties its bookmark, one whose text is "1" is left alone. A legacy binary .doc is first turned
// into a Writer document by LibreOffice's converter.
#include "platform/exceptions/Exceptions.h"

#include <QByteArray>
#include <QList>
#include <QString>

// One bookmark and its replacement text; applied in the order added, duplicates included.
struct TReplacePairs
{
    QString BookMarkName;
    QString Text;
};
using TReplacePairsArray = QList<TReplacePairs>;

void AddReplacePair(TReplacePairsArray &aPairs, const QString &aBookMarkName, const QString &aText);

// A template that cannot be read or written: damaged archive, broken XML, a name that would leave
// the archive, an entry past the limits. The message is the user's.
class EDocumentTemplateError : public Exception
{
public:
    using Exception::Exception;
};

enum class TTemplateKind
{
    Unknown,
    Writer,
    Word,
    LegacyWord, // binary .doc (OLE compound file)
};

// What a template may hold before it is refused as hostile.
struct TTemplateLimits
{
    qint64 MaxEntrySize = 128LL * 1024 * 1024;
    qint64 MaxTotalSize = 512LL * 1024 * 1024;
    int MaxEntries = 20000;
    int MaxXmlDepth = 512;
};

// The kind of a template by its first bytes, then by the entries of its archive.
TTemplateKind TemplateKindOfFile(const QString &aFileName);

// The bookmarks of one XML part filled (throws EDocumentTemplateError for XML that does not parse).
QByteArray FillWriterXml(const QByteArray &aXml, const TReplacePairsArray &aPairs, int aMaxDepth = 512);
QByteArray FillWordXml(const QByteArray &aXml, const TReplacePairsArray &aPairs, int aMaxDepth = 512);

// Reads the archive aSource, fills the parts of aKind and writes the whole archive to aTarget
// (entries in their order, each with its compression); aTarget may be aSource. Throws
// EDocumentTemplateError; aTarget is untouched then.
void FillTemplateArchive(const QString &aSource, const QString &aTarget, TTemplateKind aKind,
                         const TReplacePairsArray &aPairs, const TTemplateLimits &aLimits = {});

// LibreOffice's converter, when installed: "soffice" on the path.
QString OfficeConverterProgram();
// Converts a binary .doc into a Writer document beside it (same base name, ".odt") with its own
// private profile; answers the new file's name. Throws EDocumentTemplateError when the converter
// fails or times out.
QString ConvertLegacyDocument(const QString &aFileName, const QString &aProgram, int aTimeoutMs = 120000);

// Fills aFileName in place (a .doc first converted; aFileName then names the .odt). Answers false
// after telling the user: "Plik "..." nie istnieje.", "Word nie jest dostępny." when no converter
// is there for a .doc, or the template's error.
bool FillDocumentTemplate(QString &aFileName, const TReplacePairsArray &aPairs);
