// The bookmark filler on Writer and Word templates the tests build: each word processor's own text
// semantics, the check-box pairs, duplicates in order, the archive kept whole, hostile archives
// refused with the file untouched, and a legacy .doc converted by LibreOffice and then filled.
#include "residents/model/DocumentTemplateFiller.h"

#include "platform/libraries/ZipArchive.h"
#include "server/demo/DemoFormTemplates.h"
#include "tests/support/RecordingUserMessages.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

namespace {

using server::OfficeKind;

// Both document kinds are zip archives with the body text in one XML entry; Paragraphs looks that
// entry up by this name.
QString MainPart(OfficeKind aKind)
{
    return aKind == OfficeKind::Writer ? QStringLiteral("content.xml") : QStringLiteral("word/document.xml");
}

// The paragraphs' texts of a filled document, one line each.
QStringList Paragraphs(const QString &aFile, OfficeKind aKind)
{
    // The first entry with the main part's name decides the result, and the entries after it are
    // not looked at.
    for (const TZipEntry &entry : ReadZipEntries(aFile)) {
        if (entry.Name != MainPart(aKind))
            continue;
        QStringList lines;
        QXmlStreamReader reader(entry.Data);
        // QXmlStreamReader::name() gives the local name without its prefix, so "p" matches both
        // text:p and w:p, and "h" adds Writer's headings. Text before the first paragraph is
        // dropped, and text after it goes to the paragraph begun last. A break becomes a bar: "A",
        // w:br, "B" reads as "A|B".
        while (!reader.atEnd()) {
            reader.readNext();
            const QStringView name = reader.name();
            if (reader.isStartElement() && (name == QLatin1String("p") || name == QLatin1String("h")))
                lines.append(QString());
            else if (reader.isCharacters() && !lines.isEmpty())
                lines.last() += reader.text();
            else if (reader.isStartElement() && (name == QLatin1String("line-break") || name == QLatin1String("br")))
                lines.last() += u'|';
        }
        // atEnd() is also true once the reader meets an error, so malformed XML ends the loop like
        // a finished document. This check tells the two apart.
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        return lines;
    }
    // Reached only when no entry has the main part's name. ADD_FAILURE does not leave the
    // function, so an empty list still goes back to the caller.
    ADD_FAILURE() << "no main part";
    return {};
}

// GoogleTest builds a new fixture for each test, so each has its own folder and an empty record of
// messages, and tests may reuse file names such as form.odt.
class TemplateFiller : public ::testing::Test
{
protected:
    // The QFile closes when it goes out of scope, so the bytes are on disk before a caller opens
    // the returned path.
    QString Write(const QString &aName, const QByteArray &aBytes)
    {
        const QString path = FDir.filePath(aName);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(aBytes);
        return path;
    }
    // The file name depends on the kind alone. A second call in one test overwrites the first
    // document, which gives the table-driven loops a fresh template for each case.
    QString Document(OfficeKind aKind, const QByteArray &aBody)
    {
        return Write(aKind == OfficeKind::Writer ? QStringLiteral("form.odt") : QStringLiteral("form.docx"),
                     server::officeDocument(aKind, aBody));
    }
    // A file that cannot be opened reads as empty bytes, the same as an empty file.
    static QByteArray Bytes(const QString &aFile)
    {
        QFile file(aFile);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    QTemporaryDir FDir;
    TRecordingUserMessages Messages;
};

// A labelled line with a bookmark holding text of its own, in each word processor's form.
QByteArray OwnTextLine(OfficeKind aKind, const char *aName)
{
    // Writer ties the two ends of a bookmark by name. "[stare]" is the text between them, and the
    // full stop after the bookmark shows whether an insertion stayed in front of what follows.
    if (aKind == OfficeKind::Writer)
        return QByteArray("<text:p>Imię: <text:bookmark-start text:name=\"") + aName +
               "\"/>[stare]<text:bookmark-end text:name=\"" + aName + "\"/>.</text:p>";
    // Word ties the ends by w:id, and only the start carries the name. Just the label's run is
    // bold, which the run properties test relies on, and xml:space keeps the blank after the
    // colon.
    return QByteArray("<w:p><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">Imię: </w:t></w:r>"
                      "<w:bookmarkStart w:id=\"7\" w:name=\"") +
           aName + "\"/><w:r><w:t>[stare]</w:t></w:r><w:bookmarkEnd w:id=\"7\"/><w:r><w:t>.</w:t></w:r></w:p>";
}

// Every case starts from "Imię: [stare].". Word leaves the bookmark's own text and puts the value
// behind its end, giving "[stare]Anna"; Writer puts the value in place of "[stare]". With the
// duplicates "An" and "na", Word therefore builds "Anna", while in Writer a later value takes the
// place of an earlier one.
TEST_F(TemplateFiller, WordInsertsAfterTheBookmarkAndWriterReplacesItsText)
{
    const struct
    {
        OfficeKind kind;
        TReplacePairsArray pairs;
        QString expected;
    } cases[] = {
        {OfficeKind::Word, {{"INF_FIRST_NAME", "Anna"}}, "Imię: [stare]Anna."},
        {OfficeKind::Writer, {{"INF_FIRST_NAME", "Anna"}}, "Imię: Anna."},
        // Duplicates in order: Word adds each after the last, in Writer the last one stays.
        {OfficeKind::Word, {{"INF_FIRST_NAME", "An"}, {"INF_FIRST_NAME", "na"}}, "Imię: [stare]Anna."},
        {OfficeKind::Writer, {{"INF_FIRST_NAME", "Ola"}, {"INF_FIRST_NAME", "Anna"}}, "Imię: Anna."},
        // Line breaks become the processor's breaks; a bookmark the template lacks is skipped.
        {OfficeKind::Word, {{"INF_FIRST_NAME", "A\nB"}, {"INF_NO_SUCH", "x"}}, "Imię: [stare]A|B."},
        {OfficeKind::Writer, {{"INF_FIRST_NAME", "A\nB"}, {"INF_NO_SUCH", "x"}}, "Imię: A|B."},
        // Nothing for it: the template as it was.
        {OfficeKind::Writer, {}, "Imię: [stare]."},
    };
    for (const auto &c : cases) {
        const QString file = Document(c.kind, OwnTextLine(c.kind, "INF_FIRST_NAME"));
        // The name is passed as a variable because filling can change it: a legacy .doc comes back
        // as an .odt. For these two kinds it must stay the same.
        QString name = file;
        ASSERT_TRUE(FillDocumentTemplate(name, c.pairs)) << Messages.Errors.join(u'\n').toStdString();
        EXPECT_EQ(name, file);
        // The whole list is compared, so a filling that split the line into two paragraphs would
        // fail too.
        EXPECT_EQ(Paragraphs(file, c.kind), QStringList{c.expected}) << c.expected.toStdString();
    }
    // A bookmark the template lacks is passed over without a message, so even the INF_NO_SUCH
    // cases leave no error.
    EXPECT_TRUE(Messages.Errors.isEmpty());
}

// The label's run is the only bold one in the template and "[stare]" has no properties, so the
// bold on the inserted run can only come from the label. The Writer half uses a bookmark with no
// start and end, where there is no old text to replace.
TEST_F(TemplateFiller, WordInsertedTextTakesTheFormsRunPropertiesAndAPointBookmarkInWriterGetsItsText)
{
    const QString word = Document(OfficeKind::Word, OwnTextLine(OfficeKind::Word, "INF_X"));
    FillTemplateArchive(word, word, TTemplateKind::Word, {{"INF_X", "Anna"}});
    // The index relies on officeDocument writing word/document.xml as the third entry; a change of
    // that order breaks this line and not the filler.
    const QByteArray xml = ReadZipEntries(word).at(2).Data;
    EXPECT_TRUE(xml.contains("<w:bookmarkEnd w:id=\"7\"/><w:r><w:rPr><w:b/></w:rPr><w:t xml:space=\"preserve\">"
                             "Anna</w:t></w:r>"))
        << xml.constData();

    const QString writer = Document(OfficeKind::Writer, "<text:p>PESEL: <text:bookmark text:name=\"INF_P\"/></text:p>");
    FillTemplateArchive(writer, writer, TTemplateKind::Writer, {{"INF_P", "90010112345"}});
    EXPECT_EQ(Paragraphs(writer, OfficeKind::Writer), QStringList{"PESEL: 90010112345"});
}

// The form holds a ticked and an empty box, each in a bookmark of its own, and filling can only
// take one away. To show consent the program sends "0" for INF_CHK_AGREE_TRUE_UNCHECKED, which
// leaves the ticked box. An empty value counts as not "1", and a box with no pair stays.
TEST_F(TemplateFiller, ACheckBoxOtherThanOneEmptiesItsBookmarkAndOneKeepsBoth)
{
    const QList<server::FormLine> lines{{QStringLiteral("Zgoda:"), {}, QStringLiteral("AGREE_TRUE")}};
    const struct
    {
        TReplacePairsArray pairs;
        QString expected;
    } cases[] = {
        {{}, "Zgoda: \u2612\u2610"},
        {{{"INF_CHK_AGREE_TRUE_UNCHECKED", "0"}}, "Zgoda: \u2612"},
        {{{"INF_CHK_AGREE_TRUE_CHECKED", "0"}}, "Zgoda: \u2610"},
        {{{"INF_CHK_AGREE_TRUE_CHECKED", ""}}, "Zgoda: \u2610"},
        {{{"INF_CHK_AGREE_TRUE_CHECKED", "1"}, {"INF_CHK_AGREE_TRUE_UNCHECKED", "1"}}, "Zgoda: \u2612\u2610"},
    };
    for (const OfficeKind kind : {OfficeKind::Writer, OfficeKind::Word}) {
        for (const auto &c : cases) {
            const QString file = Document(kind, server::formBody(kind, QStringLiteral("Wniosek"), lines));
            // With the kind given as Unknown, the filler has to work out for itself whether the
            // file is a Writer or a Word document.
            FillTemplateArchive(file, file, TTemplateKind::Unknown, c.pairs);
            EXPECT_EQ(Paragraphs(file, kind), (QStringList{"Wniosek", c.expected})) << c.expected.toStdString();
        }
    }
}

// OpenDocument wants the mimetype entry first and uncompressed, so that the type can be read from
// the start of the file. An archive written back in another order, or with that entry deflated,
// would break this.
TEST_F(TemplateFiller, TheArchiveKeepsItsEntriesInOrderWithTheMimetypeStored)
{
    const QString file =
        Write(QStringLiteral("x.odt"), server::officeDocument(OfficeKind::Writer, "<text:p/>",
                                                              {{QStringLiteral("Pictures/a.png"), "PNG", true}}));
    FillTemplateArchive(file, file, TTemplateKind::Writer, {{"INF_A", "a"}});
    const std::vector<TZipEntry> entries = ReadZipEntries(file);
    // The picture was handed over as an extra entry and comes last. A count of four shows that
    // nothing was dropped or added on the way.
    ASSERT_EQ(entries.size(), 4U);
    EXPECT_EQ(entries.at(0).Name, QStringLiteral("mimetype"));
    EXPECT_TRUE(entries.at(0).Stored);
    EXPECT_EQ(entries.at(0).Data, "application/vnd.oasis.opendocument.text");
    EXPECT_EQ(entries.at(3).Name, QStringLiteral("Pictures/a.png"));
    EXPECT_EQ(entries.at(3).Data, "PNG");
    // The mask keeps just the read bits of group and others, and the empty set means neither is
    // on: the filled file is not readable by them.
    EXPECT_EQ(QFile(file).permissions() & (QFileDevice::ReadOther | QFileDevice::ReadGroup),
              QFileDevice::Permissions());
}

// Source and target are the same path in each case, so anything written before the refusal would
// show as changed bytes.
TEST_F(TemplateFiller, HostileTemplatesAreRefusedAndLeftUntouched)
{
    // The entry names go into the archive as given, climbing ones included. The false in each
    // entry asks for deflated data, not stored.
    const auto archive = [this](const char *aName, const std::vector<TZipEntry> &aEntries) {
        const QString path = FDir.filePath(QLatin1String(aName));
        WriteZipEntries(aEntries, path);
        return path;
    };
    // A sound main part, so that in the three cases with bad names the name is the only ground for
    // refusal.
    const QByteArray good = "<w:document xmlns:w=\"urn:w\"><w:body/></w:document>";
    const struct
    {
        QString file;
        const char *why;
    } cases[] = {
        {archive("slip.docx", {{"word/document.xml", good, false}, {"../../evil.txt", "x", false}}), "zip-slip name"},
        {archive("abs.docx", {{"word/document.xml", good, false}, {"/etc/evil", "x", false}}), "absolute name"},
        {archive("back.docx", {{"word/document.xml", good, false}, {"a\\..\\b", "x", false}}), "backslash name"},
        {archive("broken.docx", {{"word/document.xml", "<w:document><w:body>", false}}), "unclosed XML"},
        {archive("garbage.docx", {{"word/document.xml", "\x01\x02 not xml", false}}), "not XML"},
        {archive("dtd.odt",
                 {{"content.xml", "<!DOCTYPE x [<!ENTITY a \"aaaa\">]><office:document-content xmlns:office=\"o\"/>",
                   false}}),
         "document type"},
        {archive("plain.docx", {{"readme.txt", "x", false}}), "no main part"},
        {Write(QStringLiteral("notzip.docx"), "PK\x03\x04 but no archive"), "broken archive"},
    };
    for (const auto &c : cases) {
        const QByteArray before = Bytes(c.file);
        EXPECT_THROW(FillTemplateArchive(c.file, c.file, TTemplateKind::Unknown, {{"INF_A", "a"}}),
                     EDocumentTemplateError)
            << c.why;
        EXPECT_EQ(Bytes(c.file), before) << c.why;
    }
    // This is where "../../evil.txt" would land if it were unpacked relative to the test's folder.
    EXPECT_FALSE(QFile::exists(QDir(FDir.path()).absoluteFilePath(QStringLiteral("../../evil.txt"))));
    // A deflated entry far past its limit is refused from what it inflates to.
    const QString bomb = archive(
        "bomb.docx", {{"word/document.xml", good, false}, {"word/media/big.bin", QByteArray(4 << 20, 'a'), false}});
    // The entry inflates to 4 << 20 = 4194304 bytes against a limit of 1 << 20 = 1048576. A run of
    // one letter deflates to a few kilobytes, so the archive's own size gives no hint of this.
    TTemplateLimits limits;
    limits.MaxEntrySize = 1 << 20;
    EXPECT_THROW(FillTemplateArchive(bomb, bomb, TTemplateKind::Unknown, {}, limits), EDocumentTemplateError);

    // Through the program's road: the message, no document.
    QString name = cases[0].file;
    // FillDocumentTemplate turns the exception into a false result and a message. The count of one
    // also shows that the direct FillTemplateArchive calls above threw without reporting anything
    // to the user.
    EXPECT_FALSE(FillDocumentTemplate(name, {}));
    ASSERT_EQ(Messages.Errors.size(), 1);
    EXPECT_TRUE(Messages.Errors.first().startsWith(QStringLiteral("Szablon dokumentu jest uszkodzony: ")));
    QString missing = FDir.filePath(QStringLiteral("brak.docx"));
    EXPECT_FALSE(FillDocumentTemplate(missing, {}));
    EXPECT_EQ(Messages.Errors.last(), QStringLiteral("Plik \"%1\" nie istnieje.").arg(missing));
}

// Both tests need LibreOffice to make their document, so they ask OfficeConverterProgram first and
// skip when it is empty. Call LegacyDocument only after that check.
class LegacyTemplate : public TemplateFiller
{
protected:
    // A .doc made from a Word template by LibreOffice itself: converted by the suite's first test,
    // the same file written anew into every later test's folder (a start of LibreOffice costs
    // seconds).
    QString LegacyDocument()
    {
        // Static, so it outlives the fixture and its folder. While it is empty the next call
        // converts again, so either test can also be run alone.
        static QByteArray converted;
        const QString doc = FDir.filePath(QStringLiteral("form.doc"));
        if (converted.isEmpty()) {
            const QString docx =
                Document(OfficeKind::Word,
                         server::formBody(OfficeKind::Word, QStringLiteral("Wniosek"),
                                          {{QStringLiteral("Nazwisko:"), {QStringLiteral("INF_LAST_NAME")}, {}}}));
            // The profile lies in the test's folder, so the run neither touches the user's
            // LibreOffice settings nor meets an instance already open on them. The output takes
            // the base name of form.docx, which makes it the form.doc read below.
            QProcess office;
            office.start(OfficeConverterProgram(),
                         {QStringLiteral("-env:UserInstallation=file://") + FDir.filePath(QStringLiteral("profile")),
                          QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("doc"),
                          QStringLiteral("--outdir"), FDir.path(), docx});
            // Allows three minutes. waitForFinished tells that the process ended, not that it
            // converted anything; that shows when form.doc is opened.
            EXPECT_TRUE(office.waitForFinished(180000));
            QFile file(doc);
            if (file.open(QIODevice::ReadOnly))
                converted = file.readAll();
        } else {
            QFile file(doc);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(converted) == converted.size());
        }
        EXPECT_EQ(TemplateKindOfFile(doc), TTemplateKind::LegacyWord);
        return doc;
    }
};

// The path changes under the caller: form.doc goes in and name comes back as form.odt, so whoever
// opens the result must use the returned name.
TEST_F(LegacyTemplate, ALegacyDocumentIsConvertedThenFilled)
{
    if (OfficeConverterProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    QString name = LegacyDocument();
    ASSERT_TRUE(FillDocumentTemplate(name, {{"INF_LAST_NAME", "Kowalska"}}))
        << Messages.Errors.join(u'\n').toStdString();
    EXPECT_EQ(name, FDir.filePath(QStringLiteral("form.odt")));
    EXPECT_EQ(TemplateKindOfFile(name), TTemplateKind::Writer);
    const QStringList text = Paragraphs(name, OfficeKind::Writer);
    // Asks for the filled line alone, so other paragraphs that the two conversions leave in the
    // text do not matter.
    EXPECT_TRUE(text.contains(QStringLiteral("Nazwisko: Kowalska"))) << text.join(u'\n').toStdString();
}

TEST_F(LegacyTemplate, WithoutAConverterALegacyDocumentIsNotAvailable)
{
    if (OfficeConverterProgram().isEmpty())
        GTEST_SKIP() << "LibreOffice (libreoffice-writer-nogui) is not installed";
    // The document has to be made before PATH is changed, because making it may itself start
    // LibreOffice.
    QString name = LegacyDocument();
    const QByteArray path = qgetenv("PATH");
    // The test's folder holds no office program, so the search for the converter comes up empty.
    qputenv("PATH", FDir.path().toUtf8());
    const bool filled = FillDocumentTemplate(name, {{"INF_LAST_NAME", "Kowalska"}});
    // PATH belongs to the whole process, so it is put back before anything is checked and later
    // tests find LibreOffice again.
    qputenv("PATH", path);
    EXPECT_FALSE(filled);
    EXPECT_EQ(Messages.Errors, QStringList{"Word nie jest dostępny."});
}

} // namespace
