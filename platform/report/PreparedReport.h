#pragma once

#include "platform/report/FrxComponent.h"
#include "platform/report/FrxObjects.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

// Prepared pages in the engine's XML form (<preparedreport>): the rendered pages, whose objects are
// short references ("m13") to objects of the source pages kept beside them and carry only what
// differs from their source ("u" the final text, "l"/"t"/"w"/"h" the geometry, other attributes by
// their full names), the dictionary of those references, the report, the page numbers and the
// picture cache. Everything else in the file is kept as it came.
//
// The rendered pages are most of a file and are kept as their bytes: a stored report's pages as
// the file held them (checked when read), a prepared page as written once it is finished. A page is
// made into objects when it is drawn or exported (ReadPage, let go after) or changed (Page, kept),
// so that a report of a thousand pages costs about its file's size and one page's objects.
class TfrxPreparedReport
{
public:
    TfrxPreparedReport();
    ~TfrxPreparedReport();
    TfrxPreparedReport(const TfrxPreparedReport &) = delete;
    TfrxPreparedReport &operator=(const TfrxPreparedReport &) = delete;

    // The engine's test for prepared pages in a layout stream.
    static bool IsPrepared(QByteArrayView aBytes) { return aBytes.contains("<preparedreport>"); }

    // Bytes that are not prepared pages raise EReportError. The pages keep the bytes (shared, not
    // copied).
    void LoadFromBytes(QByteArray aBytes);
    QByteArray SaveToBytes() const;

    // The file's sections; "previewpages" holds no pages here (they are kept apart, see above).
    TfrxComponent &Root() const { return *FRoot; }
    TfrxReport *Report() const;
    std::vector<TfrxReportPage *> SourcePages() const;

    int PageCount() const { return static_cast<int>(FElements.size()); }
    // A page's element with its own attributes (its paper, its source page by its name), without
    // making its objects.
    const TfrxComponent *PageElement(int aIndex) const;
    // The page's objects to read: made from its bytes when kept as bytes and let go with the last
    // pointer (the last few read are kept for the next reading). Valid until pages are added,
    // changed, loaded or cleared.
    std::shared_ptr<const TfrxComponent> ReadPage(int aIndex) const;
    // The bytes of a page kept as bytes (one well-formed element), for readers that need a few of
    // its attributes and no objects; empty for a page kept as objects. Valid as ReadPage's objects.
    QByteArrayView PageBytes(int aIndex) const;
    // The page's objects to change (or to hold on to): kept as objects from now on.
    TfrxComponent *Page(int aIndex) const;
    // Changes the pages one at a time, each made into objects only for aChange and written back
    // when it says it changed it: a long report is never held whole. aWorthReading, when given,
    // sees a page's bytes first and says whether aChange needs it (pages kept as objects always
    // go to aChange).
    void ChangePages(const std::function<bool(QByteArrayView aBytes)> &aWorthReading,
                     const std::function<bool(TfrxComponent &aPage)> &aChange);
    // Rendered objects whose source object has this name (case-insensitive), changed page by page.
    void ChangeObjects(QStringView aName, const std::function<void(TfrxComponent &aObject)> &aChange);
    // The source page a rendered page was made from ("page0" is source page 0).
    TfrxReportPage *SourcePageOf(const TfrxComponent &aPage) const;

    // The "Page.Object" name the dictionary gives a rendered object's reference, and that object.
    QString DictionaryName(const TfrxComponent &aObject) const;
    TfrxComponent *SourceObject(const TfrxComponent &aObject) const;
    // Rendered objects whose source object has this name (case-insensitive), page by page: the pages
    // holding them are kept as objects (ChangeObjects changes them without that).
    std::vector<TfrxComponent *> FindObjects(QStringView aName) const;

    // A rendered object's property: its own value, else its source object's. Short names ("u",
    // "l", "t", "w", "h") stand for Text, Left, Top, Width and Height.
    QString ObjectProp(const TfrxComponent &aObject, QStringView aName) const;
    QString ObjectText(const TfrxComponent &aObject) const { return ObjectProp(aObject, u"Text"); }
    void SetObjectText(TfrxComponent &aObject, const QString &aText);

    // The bytes of picture-cache entry n (BMP or other image bytes), empty when missing.
    QByteArray CachedPicture(int aIndex) const;

    // Building: a new, empty file, pages, references and cached pictures.
    void Clear();
    TfrxComponent *AddPage(int aSourcePage);
    // A finished page's objects written into its bytes and let go.
    void PackPage(int aIndex);
    void RemovePage(int aIndex);
    // The reference for a source object ("Page1.Memo5"), made on first use with the given kind
    // letter ("m" memo, "b" band, "p" picture, "v" other views).
    QString Reference(const QString &aDictionaryName, QChar aKind);
    int AddCachedPicture(const QByteArray &aImage);
    void SetLogicalPageNumbers(const std::vector<std::pair<int, int>> &aNumbers);
    // Once the pages are built: each rendered object's source object is looked up and kept, and
    // the indexes the building needed (the dictionary both ways, the source pages' names) are let
    // go. They are made again from the dictionary when asked for.
    void FinishBuilding();

private:
    // One node of the pages' section: a page kept as objects (Tree; any node that is no element is
    // kept so), or as bytes with its element alone (Head): bytes written by AppendFrxXml at the
    // section's depth (Bytes), or the stored file's (Begin, End in FStored).
    struct TPageNode
    {
        std::unique_ptr<TfrxComponent> Tree;
        std::unique_ptr<TfrxComponent> Head;
        QByteArray Bytes;
        qsizetype Begin = -1;
        qsizetype End = -1;
        bool Pretty = false;
    };

    TfrxComponent *Section(QStringView aName, bool aCreate) const;
    TfrxComponent *PagesSection() const;
    bool PagesPretty() const;
    QByteArrayView BytesOf(const TPageNode &aNode) const;
    std::unique_ptr<TfrxComponent> Decode(const TPageNode &aNode) const;
    TfrxComponent *Host(std::unique_ptr<TfrxComponent> &aTree) const;
    void Pack(TPageNode &aNode) const;
    void AdoptSectionChildren();
    std::vector<QString> ReferencesNamed(QStringView aName) const;

    // The dictionary, packed: each entry its reference's bytes followed by its attributes packed
    // as an object keeps them (see TfrxComponent), its name a view into them. Thousands of
    // run-time rows give thousands of entries: a few dozen bytes each, where objects took hundreds.
    struct TDictionaryEntry
    {
        quint32 At = 0;
        quint32 ReferenceSize = 0;
        quint32 AttributesSize = 0;
        qint32 NameAt = -1; // within the attributes; -1: no name
        quint32 NameSize = 0;
    };
    void ClearDictionary();
    void TakeDictionary();
    void AddEntry(const QString &aReference, const TfrxComponent &aEntry);
    QByteArrayView EntryReference(const TDictionaryEntry &aEntry) const;
    QString EntryName(const TDictionaryEntry &aEntry) const;
    int FindEntry(QStringView aReference) const;
    int FindEntryByName(const QString &aLowerName) const;
    void IndexNames() const;
    TfrxComponent *LookUpSource(int aEntry) const;
    // The object of a source page by its name (case ignored), the first in the page's order as
    // FindObject gives it; each page is indexed once, as a report of many run-time rows would make
    // a search per object quadratic.
    TfrxComponent *FindInSourcePage(TfrxReportPage &aPage, QStringView aName) const;

    std::unique_ptr<TfrxComponent> FRoot;
    mutable std::vector<TPageNode> FPages;
    std::vector<int> FElements;
    QByteArray FStored;
    mutable std::vector<std::pair<int, std::shared_ptr<const TfrxComponent>>> FRead;
    QByteArray FDictionaryBytes;
    std::vector<TDictionaryEntry> FEntries;
    // Entries by reference and (made for Reference, let go by FinishBuilding) by lower-case name:
    // open addressing, entry + 1 in each slot, 0 for none.
    std::vector<quint32> FByReference;
    mutable std::vector<quint32> FByName;
    // A dictionary holding more than plain entries stays as the file's section too.
    bool FDictionaryInTree = false;
    mutable std::vector<TfrxComponent *> FSources;
    mutable std::vector<bool> FSourceKnown;
    mutable QHash<const TfrxComponent *, QHash<QString, TfrxComponent *>> FSourceIndex;
    int FNextReference = 1;
};
