/*
 * Fills the bookmarks of a word processor document with texts and check box states, for the
 * archive formats of Writer and Word. FillDocumentTemplate is the entry point: it finds the file's
 * kind, has an old binary document converted first and then rewrites the archive in place.
 * FillTemplateArchive unpacks the archive, sends its text parts through FillWriterXml or
 * FillWordXml and packs everything again. Both run the XML through TXmlCopier and change only what
 * belongs to a named bookmark. The functions below the entry point report failures by exceptions,
 * and the entry point shows an Exception's message and returns false.
 */
#include "residents/model/DocumentTemplateFiller.h"

#include "core/util/UserMessages.h"
#include "platform/libraries/ZipArchive.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QSet>
#include <QStandardPaths>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <optional>

// Pairs keep their order and names may repeat: for plain texts the Writer filler lets the last
// pair decide, while the Word filler inserts all of them one after the other.
void AddReplacePair(TReplacePairsArray &aPairs, const QString &aBookMarkName, const QString &aText)
{
    aPairs.append({aBookMarkName, aText});
}

namespace {

// Bookmarks with this prefix are check boxes. The text "1" asks for the template's content to
// stay, and any other text asks for it to be emptied.
const QString CheckBoxPrefix = QStringLiteral("INF_CHK_");

bool IsCheckBox(const QString &aName)
{
    return aName.startsWith(CheckBoxPrefix);
}

QString DamagedTemplate(const QString &aWhy)
{
    return QStringLiteral("Szablon dokumentu jest uszkodzony: %1").arg(aWhy);
}

// It does not return, which is why the refusing cases in TXmlCopier::Next need no break.
[[noreturn]] void Refuse(const QString &aWhy)
{
    throw EDocumentTemplateError(DamagedTemplate(aWhy));
}

// "text:bookmark" gives "bookmark", and a name without a colon comes back whole. The result is a
// view into the argument and must not outlive its text.
QStringView LocalName(QStringView aQualified)
{
    const qsizetype colon = aQualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? aQualified : aQualified.mid(colon + 1);
}

QStringView Prefix(QStringView aQualified)
{
    const qsizetype colon = aQualified.indexOf(QLatin1Char(':'));
    return colon < 0 ? QStringView() : aQualified.left(colon);
}

// New elements take the prefix the document itself uses: "w" and "br" give "w:br", an empty prefix
// gives "br".
QString Qualified(QStringView aPrefix, const char *aLocal)
{
    return aPrefix.isEmpty() ? QString::fromLatin1(aLocal) : aPrefix.toString() + u':' + QLatin1String(aLocal);
}

// An attribute by its local name, whatever its prefix.
QString AttributeValue(const QXmlStreamAttributes &aAttributes, QLatin1String aLocal)
{
    // The first match is returned, and a missing attribute gives an empty string.
    for (const QXmlStreamAttribute &attribute : aAttributes)
        if (LocalName(attribute.qualifiedName()) == aLocal)
            return attribute.value().toString();
    return {};
}

// Copies an XML part token by token, without namespace processing, so that prefixes and
// declarations come out as they went in. A document type is refused: office parts have none, and
// its entities are the way to blow a small part up.
class TXmlCopier
{
public:
    TXmlCopier(const QByteArray &aXml, int aMaxDepth) : FReader(aXml), FWriter(&FOut), FMaxDepth(aMaxDepth)
    {
        FReader.setNamespaceProcessing(false);
        FWriter.setAutoFormatting(false);
    }

    QXmlStreamReader &Reader() { return FReader; }
    QXmlStreamWriter &Writer() { return FWriter; }
    // Qualified names of the open elements, the current one last.
    const QList<QString> &Stack() const { return FStack; }

    // Advances by one token and keeps the stack in step: a start tag is already on it when this
    // returns, an end tag already off. The reader must be moved only through this method, or stack
    // and depth check no longer match it.
    QXmlStreamReader::TokenType Next()
    {
        const QXmlStreamReader::TokenType token = FReader.readNext();
        switch (token) {
        case QXmlStreamReader::DTD:
            Refuse(QStringLiteral("niedozwolona deklaracja typu dokumentu w XML"));
        case QXmlStreamReader::Invalid:
            Refuse(QStringLiteral("błędny XML (%1)").arg(FReader.errorString()));
        case QXmlStreamReader::StartElement:
            // Tested before the push: with a limit of 3 the third nested element passes and the
            // fourth is refused.
            if (FStack.size() >= FMaxDepth)
                Refuse(QStringLiteral("zbyt głęboko zagnieżdżony XML"));
            FStack.append(FReader.qualifiedName().toString());
            break;
        case QXmlStreamReader::EndElement:
            FStack.removeLast();
            break;
        default:
            break;
        }
        return token;
    }

    // Writes the token the reader stands on, so a caller drops a token by not calling this. A
    // start tag is written by its qualified name, which keeps the prefix.
    void Copy()
    {
        switch (FReader.tokenType()) {
        case QXmlStreamReader::StartElement:
            FWriter.writeStartElement(FReader.qualifiedName().toString());
            FWriter.writeAttributes(FReader.attributes());
            break;
        default:
            FWriter.writeCurrentToken(FReader);
            break;
        }
    }

    // Reads past the current element's subtree without writing it.
    void SkipElement()
    {
        // Must be called on a start tag, whose name is already on the stack. With a depth of 5 the
        // loop runs until the stack holds 4 names, which is at the matching end tag, and that tag
        // is consumed too.
        const qsizetype depth = FStack.size();
        while (FStack.size() >= depth)
            if (Next() == QXmlStreamReader::EndDocument)
                Refuse(QStringLiteral("niedomknięty element XML"));
    }

    QByteArray Result()
    {
        if (FReader.hasError())
            Refuse(QStringLiteral("błędny XML (%1)").arg(FReader.errorString()));
        return FOut;
    }

private:
    QXmlStreamReader FReader;
    // Declared before FWriter, which writes into it: members are built in this order and destroyed
    // in reverse.
    QByteArray FOut;
    QXmlStreamWriter FWriter;
    QList<QString> FStack;
    int FMaxDepth;
};

// Writes aText with line breaks and tabs as the word processor's own elements.
template <typename TText, typename TBreak, typename TTab>
void WriteTextParts(const QString &aText, TText aWriteText, TBreak aWriteBreak, TTab aWriteTab)
{
    // Characters are collected up to the next break or tab, so "a\nb\tc" gives text, break, text,
    // tab, text. Carriage returns are dropped, so "\r\n" makes a single break, and an empty text
    // writes nothing.
    QString chunk;
    for (const QChar c : aText) {
        if (c == u'\n' || c == u'\t') {
            if (!chunk.isEmpty())
                aWriteText(chunk);
            chunk.clear();
            if (c == u'\n')
                aWriteBreak();
            else
                aWriteTab();
        } else if (c != u'\r') {
            chunk.append(c);
        }
    }
    if (!chunk.isEmpty())
        aWriteText(chunk);
}

} // namespace

// Works in one pass. The new text goes right behind the bookmark or bookmark-start element, and
// the old content is left out until the matching bookmark-end.
QByteArray FillWriterXml(const QByteArray &aXml, const TReplacePairsArray &aPairs, int aMaxDepth)
{
    // Writer replaces the anchor's text, so the last operation on a name decides; a check box
    // other than "1" is emptied.
    QHash<QString, QString> replacements;
    for (const TReplacePairs &pair : aPairs) {
        // The text "1" adds no entry, and a check box without an entry is copied with its content.
        if (IsCheckBox(pair.BookMarkName))
            if (pair.Text == QLatin1String("1"))
                continue;
        replacements.insert(pair.BookMarkName, IsCheckBox(pair.BookMarkName) ? QString() : pair.Text);
    }
    TXmlCopier copier(aXml, aMaxDepth);
    QXmlStreamReader &reader = copier.Reader();
    QXmlStreamWriter &writer = copier.Writer();
    QSet<QString> open; // bookmarks being replaced, between their start and end
    std::optional<QString> textAfterEnd;
    QString prefix;
    const auto writeText = [&](const QString &aText) {
        WriteTextParts(
            aText, [&](const QString &aChunk) { writer.writeCharacters(aChunk); },
            [&] { writer.writeEmptyElement(Qualified(prefix, "line-break")); },
            [&] { writer.writeEmptyElement(Qualified(prefix, "tab")); });
    };
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = copier.Next();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView local = LocalName(reader.qualifiedName());
            const bool bookmark = local == QLatin1String("bookmark") || local == QLatin1String("bookmark-start");
            const QString name = AttributeValue(reader.attributes(), QLatin1String("name"));
            if (bookmark && replacements.contains(name)) {
                copier.Copy();
                prefix = Prefix(reader.qualifiedName()).toString();
                // The text waits for the element's end tag; written now, it would land inside the
                // bookmark element.
                textAfterEnd = replacements.value(name);
                // A "bookmark" marks a single point and has no old content, so only a
                // "bookmark-start" opens a range to empty.
                if (local == QLatin1String("bookmark-start"))
                    open.insert(name);
                continue;
            }
            if (local == QLatin1String("bookmark-end")) {
                // From here on text is copied again. The bookmark-end element itself goes on to
                // Copy, so the filled document still has its bookmark.
                open.remove(name);
            } else if (!open.isEmpty() && (local == QLatin1String("s") || local == QLatin1String("tab") ||
                                           local == QLatin1String("line-break") || local == QLatin1String("frame"))) {
                // The old text's spaces, tabs, breaks and pictures go with it.
                copier.SkipElement();
                continue;
            }
        } else if (token == QXmlStreamReader::Characters && !open.isEmpty()) {
            // Only text and the elements listed above are left out. Others inside the range, such
            // as paragraphs, are copied, which keeps start and end tags paired when a range
            // crosses them.
            continue;
        }
        copier.Copy();
        if (token == QXmlStreamReader::EndElement && textAfterEnd) {
            writeText(*textAfterEnd);
            textAfterEnd.reset();
        }
    }
    return copier.Result();
}

// Works in one pass. A Word bookmark is a start and an end element tied by an id, with the name
// only on the start, so the start stores id and name and the end finds its operations through the
// id. Texts are inserted behind the end while the old content stays; only a check box with a text
// other than "1" loses the runs in its range.
QByteArray FillWordXml(const QByteArray &aXml, const TReplacePairsArray &aPairs, int aMaxDepth)
{
    struct TWordOps
    {
        bool Clear = false;
        QStringList Inserts;
    };
    // A name collects its texts: the pairs ("A", "x") and ("A", "y") lead to two runs, first x,
    // then y.
    QHash<QString, TWordOps> ops;
    for (const TReplacePairs &pair : aPairs) {
        if (IsCheckBox(pair.BookMarkName)) {
            if (pair.Text != QLatin1String("1"))
                ops[pair.BookMarkName].Clear = true;
        } else {
            ops[pair.BookMarkName].Inserts.append(pair.Text);
        }
    }
    TXmlCopier copier(aXml, aMaxDepth);
    QXmlStreamReader &reader = copier.Reader();
    QXmlStreamWriter &writer = copier.Writer();
    QHash<QString, QString> names; // bookmark id -> name, for the bookmarks with operations
    QSet<QString> clearing;        // ids whose range is being emptied
    std::optional<QString> endId;  // the bookmark end whose element is being copied
    QString prefix;
    // The run properties of the last run of the current paragraph, replayed on inserted runs so
    // the text takes the form's font.
    struct TToken
    {
        bool Start;
        QString Name;
        QXmlStreamAttributes Attributes;
    };
    // The set being read goes into recording and replaces runProperties only at its closing tag,
    // so a half-read set is not replayed.
    QList<TToken> runProperties;
    QList<TToken> recording;
    bool inRunProperties = false;

    const auto writeRun = [&](const QString &aText) {
        writer.writeStartElement(Qualified(prefix, "r"));
        // Start and end tokens are replayed in their recorded order, so nested property elements
        // come out paired.
        for (const TToken &t : runProperties) {
            if (t.Start) {
                writer.writeStartElement(t.Name);
                writer.writeAttributes(t.Attributes);
            } else {
                writer.writeEndElement();
            }
        }
        WriteTextParts(
            aText,
            [&](const QString &aChunk) {
                writer.writeStartElement(Qualified(prefix, "t"));
                // Without this attribute the word processor may drop blanks at the ends of the
                // text.
                writer.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                writer.writeCharacters(aChunk);
                writer.writeEndElement();
            },
            [&] { writer.writeEmptyElement(Qualified(prefix, "br")); },
            [&] { writer.writeEmptyElement(Qualified(prefix, "tab")); });
        writer.writeEndElement();
    };

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = copier.Next();
        if (token == QXmlStreamReader::StartElement) {
            const QStringView local = LocalName(reader.qualifiedName());
            const QXmlStreamAttributes attributes = reader.attributes();
            if (local == QLatin1String("p")) {
                // A new paragraph starts without remembered properties, so the font of the
                // paragraph before does not carry over.
                runProperties.clear();
            } else if (local == QLatin1String("bookmarkStart")) {
                const QString name = AttributeValue(attributes, QLatin1String("name"));
                const QString id = AttributeValue(attributes, QLatin1String("id"));
                if (ops.contains(name)) {
                    names.insert(id, name);
                    if (ops.value(name).Clear)
                        clearing.insert(id);
                }
            } else if (local == QLatin1String("bookmarkEnd")) {
                const QString id = AttributeValue(attributes, QLatin1String("id"));
                // Runs behind this end are copied again, unless another range is still being
                // emptied. Removing an id that is not in the set does nothing.
                clearing.remove(id);
                if (names.contains(id)) {
                    endId = id;
                    prefix = Prefix(reader.qualifiedName()).toString();
                }
            } else if (local == QLatin1String("r") && !clearing.isEmpty()) {
                // The whole run goes, with its properties and text, while the paragraph around it
                // stays.
                copier.SkipElement();
                continue;
            } else if (local == QLatin1String("rPr") && copier.Stack().size() >= 2 &&
                       LocalName(copier.Stack().at(copier.Stack().size() - 2)) == QLatin1String("r")) {
                // Properties of the same name also occur outside runs, for a paragraph mark, so
                // only those directly under a run count. The stack already ends with the current
                // element, which puts its parent second from the end.
                inRunProperties = true;
                recording.clear();
            }
            // The flag is already set for the properties' own start tag, so the replay writes the
            // complete element and not only its children.
            if (inRunProperties)
                recording.append({true, reader.qualifiedName().toString(), attributes});
        } else if (token == QXmlStreamReader::EndElement && inRunProperties) {
            // An end token needs no name, since the writer closes the innermost open element.
            recording.append({false, QString(), {}});
            if (LocalName(reader.qualifiedName()) == QLatin1String("rPr")) {
                inRunProperties = false;
                runProperties = recording;
            }
        }
        copier.Copy();
        if (token == QXmlStreamReader::EndElement && endId) {
            // The names map holds only bookmarks that have operations, so this lookup adds no new
            // entry.
            const TWordOps &wordOps = ops[names.value(*endId)];
            endId.reset();
            // A check box has no texts to insert, so its bookmark is done here.
            if (wordOps.Inserts.isEmpty())
                continue;
            // Runs belong in a paragraph (or an element inside one); a bookmark that ends between
            // paragraphs gets a paragraph of its own.
            const QStringView parent = copier.Stack().isEmpty() ? QStringView() : LocalName(copier.Stack().last());
            // The end tag has already left the stack, so its last name is the bookmark's parent.
            const bool inParagraph = parent == QLatin1String("p") || parent == QLatin1String("hyperlink") ||
                                     parent == QLatin1String("smartTag") || parent == QLatin1String("ins") ||
                                     parent == QLatin1String("fldSimple");
            if (!inParagraph) {
                // The remembered properties belong to another paragraph, and the new one does not
                // take them over.
                runProperties.clear();
                writer.writeStartElement(Qualified(prefix, "p"));
            }
            for (const QString &text : wordOps.Inserts)
                writeRun(text);
            if (!inParagraph)
                writer.writeEndElement();
        }
    }
    return copier.Result();
}

namespace {

// The first matching entry in the archive's order decides.
TTemplateKind KindOfEntries(const std::vector<TZipEntry> &aEntries)
{
    for (const TZipEntry &entry : aEntries) {
        if (entry.Name == QLatin1String("word/document.xml"))
            return TTemplateKind::Word;
        if (entry.Name == QLatin1String("content.xml"))
            return TTemplateKind::Writer;
    }
    return TTemplateKind::Unknown;
}

bool IsFilledPart(TTemplateKind aKind, const QString &aName)
{
    if (aKind == TTemplateKind::Writer)
        return aName == QLatin1String("content.xml") || aName == QLatin1String("styles.xml");
    // Cutting five characters removes "word/": "word/header1.xml" passes, while
    // "word/headers/a.xml" still contains a slash and does not.
    if (aKind == TTemplateKind::Word)
        return aName == QLatin1String("word/document.xml") ||
               ((aName.startsWith(QLatin1String("word/header")) || aName.startsWith(QLatin1String("word/footer"))) &&
                aName.endsWith(QLatin1String(".xml")) && !aName.mid(5).contains(u'/'));
    return false;
}

} // namespace

TTemplateKind TemplateKindOfFile(const QString &aFileName)
{
    // The kind goes by content, not by the file's extension: the first bytes tell an old binary
    // document from an archive, and the archive's entries tell Word from Writer. A file that
    // cannot be opened is Unknown too.
    QFile file(aFileName);
    if (!file.open(QIODevice::ReadOnly))
        return TTemplateKind::Unknown;
    const QByteArray head = file.read(8);
    file.close();
    // A file shorter than eight bytes gives a shorter head and does not match.
    if (head == QByteArray::fromHex("d0cf11e0a1b11ae1"))
        return TTemplateKind::LegacyWord;
    if (!head.startsWith("PK\x03\x04"))
        return TTemplateKind::Unknown;
    if (ZipHasEntry(aFileName, "word/document.xml"))
        return TTemplateKind::Word;
    if (ZipHasEntry(aFileName, "content.xml"))
        return TTemplateKind::Writer;
    return TTemplateKind::Unknown;
}

void FillTemplateArchive(const QString &aSource, const QString &aTarget, TTemplateKind aKind,
                         const TReplacePairsArray &aPairs, const TTemplateLimits &aLimits)
{
    std::vector<TZipEntry> entries;
    try {
        // The entries are in memory before the target is written, which lets source and target be
        // the same file.
        entries = ReadZipEntries(aSource, {aLimits.MaxEntrySize, aLimits.MaxTotalSize, aLimits.MaxEntries});
    } catch (const EZipArchiveError &e) {
        Refuse(e.Message());
    }
    // A given kind is used as it is; only Unknown is worked out from the entries.
    const TTemplateKind kind = aKind == TTemplateKind::Unknown ? KindOfEntries(entries) : aKind;
    if (kind != TTemplateKind::Writer && kind != TTemplateKind::Word)
        Refuse(QStringLiteral("to nie jest dokument edytora tekstu"));
    for (TZipEntry &entry : entries) {
        // Other entries, such as pictures, are written back with the data they were read with.
        if (!IsFilledPart(kind, entry.Name))
            continue;
        entry.Data = kind == TTemplateKind::Writer ? FillWriterXml(entry.Data, aPairs, aLimits.MaxXmlDepth)
                                                   : FillWordXml(entry.Data, aPairs, aLimits.MaxXmlDepth);
    }
    try {
        WriteZipEntries(entries, aTarget);
    } catch (const EZipArchiveError &e) {
        // A failed write keeps its own message, whereas a failed read is reported as a damaged
        // template.
        throw EDocumentTemplateError(e.Message());
    }
}

QString OfficeConverterProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("soffice"));
}

QString ConvertLegacyDocument(const QString &aFileName, const QString &aProgram, int aTimeoutMs)
{
    const QFileInfo source(aFileName);
    const QDir folder = source.absoluteDir();
    // A profile of its own beside the private files: a running office of the user's neither
    // takes the conversion over nor sees the document.
    const QString profile = folder.filePath(QStringLiteral(".office-profile"));
    QDir().mkpath(profile);
    QFile::setPermissions(profile, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Only the last suffix is replaced: "umowa.v2.doc" becomes "umowa.v2.odt" in the same folder.
    // The converter chooses its output name by itself, so this name has to match it.
    const QString target = folder.filePath(source.completeBaseName() + QStringLiteral(".odt"));
    // An older result is removed first, or the check after the run could take it for a new one.
    QFile::remove(target);
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // The arguments go as a list and not through a shell, so blanks in the paths need no quoting.
    process.start(aProgram, {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
                             QStringLiteral("--headless"), QStringLiteral("--norestore"),
                             QStringLiteral("--convert-to"), QStringLiteral("odt"), QStringLiteral("--outdir"),
                             folder.absolutePath(), source.absoluteFilePath()});
    const QString failed =
        QStringLiteral("Nie udało się przekształcić dokumentu %1 do formatu edytora tekstu.").arg(source.fileName());
    // The timeout applies to the start and to the run separately. With 60000 ms and the 5 seconds
    // after a kill, the call can block for up to 125 seconds.
    if (!process.waitForStarted(aTimeoutMs))
        throw EDocumentTemplateError(failed);
    if (!process.waitForFinished(aTimeoutMs)) {
        process.kill();
        // Gives the killed process time to end before the QProcess object is destroyed.
        process.waitForFinished(5000);
        throw EDocumentTemplateError(failed);
    }
    // The exit code alone is not relied on: the target must also exist and must not be empty.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 || !QFileInfo(target).isFile() ||
        QFileInfo(target).size() == 0)
        throw EDocumentTemplateError(failed);
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return target;
}

// The file name is input and output: after a conversion it names the new .odt file, even when the
// filling then fails, and the old document stays beside it.
bool FillDocumentTemplate(QString &aFileName, const TReplacePairsArray &aPairs)
{
    if (!QFileInfo(aFileName).isFile()) {
        UserMessages().ShowError(QStringLiteral("Plik \"%1\" nie istnieje.").arg(aFileName));
        return false;
    }
    try {
        TTemplateKind kind = TemplateKindOfFile(aFileName);
        if (kind == TTemplateKind::LegacyWord) {
            const QString program = OfficeConverterProgram();
            if (program.isEmpty()) {
                UserMessages().ShowError(QStringLiteral("Word nie jest dostępny."));
                return false;
            }
            aFileName = ConvertLegacyDocument(aFileName, program);
            // The converter was asked for the odt format, so the kind is set without looking into
            // the file again.
            kind = TTemplateKind::Writer;
        }
        if (kind == TTemplateKind::Unknown) {
            UserMessages().ShowError(
                QStringLiteral("Plik \"%1\" nie jest dokumentem edytora tekstu.").arg(QFileInfo(aFileName).fileName()));
            return false;
        }
        // Source and target are the same, so the file itself is overwritten; a template that is to
        // be kept must be copied before this call.
        FillTemplateArchive(aFileName, aFileName, kind, aPairs);
    } catch (const Exception &e) {
        UserMessages().ShowError(e.Message());
        return false;
    }
    return true;
}
