#pragma once

#include "platform/report/FrxComponent.h"
#include "platform/report/FrxObjects.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <memory>
#include <vector>

// Prepared pages in the engine's XML form (<preparedreport>): the rendered pages, whose objects are
// short references ("m13") to objects of the source pages kept beside them and carry only what
// differs from their source ("u" the final text, "l"/"t"/"w"/"h" the geometry, other attributes by
// their full names), the dictionary of those references, the report, the page numbers and the
// picture cache. Everything else in the file is kept as it came.
class TfrxPreparedReport
{
public:
    TfrxPreparedReport();
    ~TfrxPreparedReport();
    TfrxPreparedReport(const TfrxPreparedReport &) = delete;
    TfrxPreparedReport &operator=(const TfrxPreparedReport &) = delete;

    // The engine's test for prepared pages in a layout stream.
    static bool IsPrepared(QByteArrayView aBytes) { return aBytes.contains("<preparedreport>"); }

    // Bytes that are not prepared pages raise EReportError.
    void LoadFromBytes(QByteArrayView aBytes);
    QByteArray SaveToBytes() const;

    TfrxComponent &Root() const { return *FRoot; }
    TfrxReport *Report() const;
    std::vector<TfrxReportPage *> SourcePages() const;

    int PageCount() const;
    TfrxComponent *Page(int aIndex) const;
    // The source page a rendered page was made from ("page0" is source page 0).
    TfrxReportPage *SourcePageOf(const TfrxComponent &aPage) const;

    // The "Page.Object" name the dictionary gives a rendered object's reference, and that object.
    QString DictionaryName(const TfrxComponent &aObject) const;
    TfrxComponent *SourceObject(const TfrxComponent &aObject) const;
    // Rendered objects whose source object has this name (case-insensitive), page by page.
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
    TfrxComponent *Section(QStringView aName, bool aCreate) const;
    void IndexDictionary() const;
    TfrxComponent *LookUpSource(const TfrxComponent &aObject) const;
    // The object of a source page by its name (case ignored), the first in the page's order as
    // FindObject gives it; each page is indexed once, as a report of many run-time rows would make
    // a search per object quadratic.
    TfrxComponent *FindInSourcePage(TfrxReportPage &aPage, QStringView aName) const;

    std::unique_ptr<TfrxComponent> FRoot;
    mutable QHash<QString, QString> FDictionary;
    mutable QHash<QString, QString> FReverseDictionary;
    mutable bool FDictionaryIndexed = false;
    mutable QHash<QString, TfrxComponent *> FSourceCache;
    mutable QHash<const TfrxComponent *, QHash<QString, TfrxComponent *>> FSourceIndex;
    int FNextReference = 1;
};
