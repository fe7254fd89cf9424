/*
 * Holds a prepared report as an element tree rooted in FRoot, with the pages taken out into FPages
 * and the dictionary packed into FDictionaryBytes with hash tables over it. A page is either a
 * tree of objects or bytes, which lie in the loaded file (FStored) or in the page's own buffer;
 * Decode and Pack lead from one form to the other, so that large reports need few live objects.
 * FElements maps page numbers to places in FPages, where text nodes may lie between pages.
 * Rendered objects carry a reference as their element name, which the dictionary turns into
 * "page.object" and so into the source object supplying the attributes they lack. SaveToBytes
 * splices pages and dictionary back into their sections.
 */
#include "platform/report/PreparedReport.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PropStream.h"
#include "platform/report/ReportErrors.h"

#include <algorithm>
#include <utility>

namespace {

// The short attribute names of rendered objects and the properties they stand for.
constexpr std::pair<const char16_t *, const char16_t *> ShortNames[] = {
    {u"u", u"Text"}, {u"l", u"Left"}, {u"t", u"Top"}, {u"w", u"Width"}, {u"h", u"Height"},
};

// The comparison is exact, so "l" gives "Left" while "L" comes back unchanged. An unknown name is
// returned as the caller's own view, which lives no longer than the caller's string.
QStringView LongName(QStringView aName)
{
    for (const auto &[shortName, longName] : ShortNames)
        if (aName == QStringView(shortName))
            return longName;
    return aName;
}

// The reverse of LongName: "Width" gives "w", and a name outside the table is returned as it came.
// ObjectProp relies on this to ask for either form.
QStringView ShortName(QStringView aName)
{
    for (const auto &[shortName, longName] : ShortNames)
        if (aName == QStringView(longName))
            return shortName;
    return aName;
}

} // namespace

TfrxPreparedReport::TfrxPreparedReport()
{
    Clear();
}

TfrxPreparedReport::~TfrxPreparedReport() = default;

// Builds the empty document a new report starts from: the sections in their order of writing and
// no pages. FRead and FPages go before FRoot is replaced, because their nodes point to a section
// of the old root as parent.
void TfrxPreparedReport::Clear()
{
    FRead.clear();
    FPages.clear();
    FElements.clear();
    FStored = {};
    FRoot = std::make_unique<TfrxComponent>(QStringLiteral("preparedreport"));
    auto info = std::make_unique<TfrxFileInfo>();
    info->Prolog = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
    // An empty line break makes PagesPretty answer false, so pages packed in a newly built report
    // are written without breaks between elements.
    info->LineBreak.clear();
    info->Indent = 0;
    FRoot->SetFileInfo(std::move(info));
    for (const char *section :
         {"previewpages", "outline", "logicalpagenumbers", "report", "sourcepages", "dictionary", "picturecache"})
        FRoot->AddChild(std::make_unique<TfrxComponent>(QString::fromLatin1(section)));
    FRoot->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("postprocessing")));
    ClearDictionary();
    FNextReference = 1;
}

void TfrxPreparedReport::LoadFromBytes(QByteArray aBytes)
{
    // Bytes that are not the caller's own (raw data) are copied: the pages outlive the call.
    if (!aBytes.data_ptr().isMutable())
        aBytes = QByteArray(aBytes.constData(), aBytes.size());
    std::vector<TfrxDeferredElement> deferred;
    // Reading and the check of the root come before any member is changed, so a file that raises
    // an error leaves the report held so far as it was.
    std::unique_ptr<TfrxComponent> root = ReadFrxXmlDeferring(aBytes, u"previewpages", deferred);
    if (root->ElementName() != u"preparedreport")
        throw EReportError(QStringLiteral("Plik nie zawiera przygotowanego raportu."));
    FRead.clear();
    FPages.clear();
    FElements.clear();
    FRoot = std::move(root);
    // The deferred elements are offsets into these bytes, so the buffer is kept for as long as
    // pages may refer to it. When nothing was deferred the whole file is already objects and the
    // bytes can go.
    FStored = deferred.empty() ? QByteArray() : std::move(aBytes);
    // Pages come from one of two places: a file read whole has them as children of the section,
    // taken here, while a deferred reading leaves the section empty and fills the loop below.
    AdoptSectionChildren();
    TfrxComponent *section = PagesSection();
    for (TfrxDeferredElement &element : deferred) {
        TPageNode node;
        node.Head = std::move(element.Head);
        node.Head->FParent = section;
        node.Begin = element.Begin;
        node.End = element.End;
        // The number is taken before the push, so it is the index the node is about to get in
        // FPages.
        FElements.push_back(static_cast<int>(FPages.size()));
        FPages.push_back(std::move(node));
    }
    TakeDictionary();
}

// The section's own children (a file read whole) become the pages kept as objects.
void TfrxPreparedReport::AdoptSectionChildren()
{
    TfrxComponent *section = PagesSection();
    if (!section)
        return;
    // TakeChild removes the first child on each turn, so the loop ends with an empty section.
    // Children left there would stand beside the same pages in FPages.
    while (!section->Children().empty()) {
        TPageNode node;
        node.Tree = section->TakeChild(section->Children().front().get());
        node.Tree->FParent = section;
        // Text nodes are kept in FPages so that they are written back in place, but get no page
        // number. With text, page, text, page, FElements is {1, 3}.
        if (node.Tree->Kind() == TfrxComponent::TNodeKind::Element)
            FElements.push_back(static_cast<int>(FPages.size()));
        FPages.push_back(std::move(node));
    }
}

QByteArray TfrxPreparedReport::SaveToBytes() const
{
    // The section in the tree is empty, and its content is supplied by the splice from FPages.
    // Pages kept as bytes are decoded one at a time inside the callbacks and dropped again, so
    // saving does not turn the report into objects.
    TfrxComponent *section = PagesSection();
    TfrxSplice pages;
    pages.Section = section;
    pages.Count = FPages.size();
    pages.IsText = [this](size_t aIndex) {
        const TPageNode &node = FPages[aIndex];
        return node.Tree && node.Tree->Kind() == TfrxComponent::TNodeKind::Text;
    };
    // A page's own bytes stand as they are where they were written at the depth and with the line
    // breaks asked for; stored pages are written as the writer writes them, as when they were read
    // whole.
    const auto keptBytes = [](const TPageNode &aNode, int aDepth, bool aPretty) {
        // Pack writes at depth 2 and remembers the line break choice in Pretty, so both must
        // match. Pages still lying in FStored have empty Bytes and therefore take the decoding
        // branch.
        return !aNode.Bytes.isEmpty() && aDepth == 2 && aPretty == aNode.Pretty;
    };
    pages.Write = [this, keptBytes](QByteArray &aOut, size_t aIndex, int aDepth, bool aPretty) {
        const TPageNode &node = FPages[aIndex];
        if (node.Tree)
            AppendFrxXml(aOut, *node.Tree, aDepth, aPretty);
        else if (keptBytes(node, aDepth, aPretty))
            aOut.append(node.Bytes);
        else
            AppendFrxXml(aOut, *Decode(node), aDepth, aPretty);
    };
    // Size must choose the same branch as Write for a page, since the document is counted before
    // it is written and the two have to agree.
    pages.Size = [this, keptBytes](size_t aIndex, int aDepth, bool aPretty) {
        const TPageNode &node = FPages[aIndex];
        if (node.Tree)
            return FrxXmlSize(*node.Tree, aDepth, aPretty);
        if (keptBytes(node, aDepth, aPretty))
            return node.Bytes.size();
        return FrxXmlSize(*Decode(node), aDepth, aPretty);
    };
    std::vector<TfrxSplice> splices{pages};
    TfrxComponent *dictionary = Section(u"dictionary", false);
    // With FDictionaryInTree the section still has its children and is written from them; a splice
    // on top is needed only when TakeDictionary emptied it.
    if (dictionary && !FDictionaryInTree) {
        const auto element = [this, dictionary](size_t aIndex) {
            const TDictionaryEntry &entry = FEntries[aIndex];
            // Makes a short-lived element from a packed entry, whose reference is followed
            // directly by its attribute bytes. With At 10, ReferenceSize 2 and AttributesSize 15,
            // the name is bytes 10 to 11 and the attributes are bytes 12 to 26.
            auto made = std::make_unique<TfrxComponent>(QString::fromLatin1(EntryReference(entry)));
            made->FData = QByteArrayView(FDictionaryBytes)
                              .sliced(entry.At + entry.ReferenceSize, entry.AttributesSize)
                              .toByteArray();
            // The writer takes the file's conventions from the node's root, which this element
            // reaches only through its parent.
            made->FParent = dictionary;
            return made;
        };
        TfrxSplice entries;
        entries.Section = dictionary;
        entries.Count = FEntries.size();
        entries.IsText = [](size_t) { return false; };
        entries.Write = [element](QByteArray &aOut, size_t aIndex, int aDepth, bool aPretty) {
            AppendFrxXml(aOut, *element(aIndex), aDepth, aPretty);
        };
        entries.Size = [element](size_t aIndex, int aDepth, bool aPretty) {
            return FrxXmlSize(*element(aIndex), aDepth, aPretty);
        };
        splices.push_back(std::move(entries));
    }
    return WriteFrxXml(*FRoot, splices);
}

// Although const, this can add a section, because the tree behind FRoot is changed and not the
// pointer itself. Without aCreate a missing section gives null, which callers have to check.
TfrxComponent *TfrxPreparedReport::Section(QStringView aName, bool aCreate) const
{
    TfrxComponent *section = FRoot->ChildElement(aName);
    if (!section && aCreate)
        section = FRoot->AddChild(std::make_unique<TfrxComponent>(aName.toString()));
    return section;
}

TfrxReport *TfrxPreparedReport::Report() const
{
    if (TfrxComponent *report = Section(u"report", false))
        for (const auto &child : report->Children())
            if (auto *typed = dynamic_cast<TfrxReport *>(child.get()))
                return typed;
    return nullptr;
}

// The position in the result is the page number SourcePageOf uses, so elements that are not report
// pages are left out and do not count.
std::vector<TfrxReportPage *> TfrxPreparedReport::SourcePages() const
{
    std::vector<TfrxReportPage *> pages;
    if (TfrxComponent *source = Section(u"sourcepages", false))
        for (const auto &child : source->Children())
            if (child->Kind() == TfrxComponent::TNodeKind::Element) {
                // The source pages sit below a plain element, not a report: type them by name.
                if (auto *page = dynamic_cast<TfrxReportPage *>(child.get()))
                    pages.push_back(page);
            }
    return pages;
}

TfrxComponent *TfrxPreparedReport::PagesSection() const
{
    return Section(u"previewpages", false);
}

// Whether lines are broken between pages, as the writer decides it for the section's children.
bool TfrxPreparedReport::PagesPretty() const
{
    const TfrxFileInfo *info = FRoot->FileInfo();
    if (!info || info->LineBreak.isEmpty())
        return false;
    for (const auto &child : FRoot->Children())
        if (child->Kind() == TfrxComponent::TNodeKind::Text)
            return false;
    // Only nodes with a Tree can be text: the deferred ones are elements, and Pack leaves text
    // nodes as they are.
    for (const TPageNode &node : FPages)
        if (node.Tree && node.Tree->Kind() == TfrxComponent::TNodeKind::Text)
            return false;
    return true;
}

// Begin tells where the bytes are: from 0 up they are a slice of FStored, so 100 to 250 gives 150
// bytes, and -1 means the node's own buffer. The view ends when that buffer is changed or
// released.
QByteArrayView TfrxPreparedReport::BytesOf(const TPageNode &aNode) const
{
    if (aNode.Begin >= 0)
        return QByteArrayView(FStored).sliced(aNode.Begin, aNode.End - aNode.Begin);
    return aNode.Bytes;
}

// A page kept as bytes made into objects, below the section. The bytes were checked when read or
// written by the writer; should they still fail, the page is its element alone.
std::unique_ptr<TfrxComponent> TfrxPreparedReport::Decode(const TPageNode &aNode) const
{
    TfrxComponent *section = PagesSection();
    std::unique_ptr<TfrxComponent> page;
    try {
        // Depth 2 is that of a page: the root is at 0 and the section at 1.
        page = ReadFrxXmlElement(BytesOf(aNode), section, 2);
    } catch (const EReportError &) {
        page = CreateFrxComponent(aNode.Head->ElementName(), section);
        page->FData = aNode.Head->FData;
    }
    page->FParent = section;
    return page;
}

// Writes a page kept as objects into its bytes and lets its objects go.
void TfrxPreparedReport::Pack(TPageNode &aNode) const
{
    // Text nodes stay objects, and a node without a Tree is in bytes already, so packing twice
    // does no harm.
    if (!aNode.Tree || aNode.Tree->Kind() != TfrxComponent::TNodeKind::Element)
        return;
    TfrxComponent *section = PagesSection();
    aNode.Pretty = PagesPretty();
    aNode.Bytes.clear();
    AppendFrxXml(aNode.Bytes, *aNode.Tree, 2, aNode.Pretty);
    aNode.Bytes.squeeze();
    // A page that came from the file may still have its old range here. Unless it is reset,
    // BytesOf would go on returning the bytes from before the change.
    aNode.Begin = aNode.End = -1;
    // The head keeps the page's name and attributes at hand, so that PageElement can answer
    // without decoding. It has no children.
    aNode.Head = CreateFrxComponent(aNode.Tree->ElementName(), section);
    aNode.Head->FData = aNode.Tree->FData;
    aNode.Head->FParent = section;
    // This comes last, since the bytes and the head are both made from the tree. Pointers got from
    // Page or FindObjects into this page end here.
    aNode.Tree.reset();
}

// Enough for the page's own name and attributes. Whether children are present depends on the form
// the page is in, so code that needs them goes through ReadPage or Page.
const TfrxComponent *TfrxPreparedReport::PageElement(int aIndex) const
{
    if (aIndex < 0 || aIndex >= PageCount())
        return nullptr;
    const TPageNode &node = FPages[FElements[aIndex]];
    return node.Tree ? node.Tree.get() : node.Head.get();
}

std::shared_ptr<const TfrxComponent> TfrxPreparedReport::ReadPage(int aIndex) const
{
    if (aIndex < 0 || aIndex >= PageCount())
        return nullptr;
    const TPageNode &node = FPages[FElements[aIndex]];
    // This shared pointer has no owner behind it: it points at the tree held in FPages and does
    // not keep it alive. It is valid until the page is packed or removed.
    if (node.Tree)
        return std::shared_ptr<const TfrxComponent>(std::shared_ptr<const TfrxComponent>(), node.Tree.get());
    // The list is keyed by page number, so whatever changes a page or shifts the numbers must drop
    // entries from it. A hit does not move its entry: after reading 4, 5, 6 and again 4, reading 7
    // drops 4.
    for (const auto &[index, page] : FRead)
        if (index == aIndex)
            return page;
    std::shared_ptr<const TfrxComponent> page = Decode(node);
    // A preview draws the same few pages again and again: the last three read are kept.
    if (FRead.size() >= 3)
        FRead.erase(FRead.begin());
    FRead.emplace_back(aIndex, page);
    return page;
}

// An empty view means that the number is out of range or that the page is held as objects at the
// moment.
QByteArrayView TfrxPreparedReport::PageBytes(int aIndex) const
{
    if (aIndex < 0 || aIndex >= PageCount())
        return {};
    const TPageNode &node = FPages[FElements[aIndex]];
    return node.Tree ? QByteArrayView() : BytesOf(node);
}

// Turns the page into objects for good, until PackPage writes it back, so that changes made
// through the pointer are kept. Code that only reads does better with ReadPage, which leaves the
// bytes in place.
TfrxComponent *TfrxPreparedReport::Page(int aIndex) const
{
    if (aIndex < 0 || aIndex >= PageCount())
        return nullptr;
    TPageNode &node = FPages[FElements[aIndex]];
    if (!node.Tree) {
        // The copy read earlier would not show changes made to the tree; once Tree is set,
        // ReadPage returns the tree itself.
        std::erase_if(FRead, [aIndex](const auto &aRead) { return aRead.first == aIndex; });
        // Decode needs the node's bytes and, if they fail, its head, so both are released only
        // after it.
        node.Tree = Decode(node);
        node.Head.reset();
        node.Bytes = {};
        node.Begin = node.End = -1;
    }
    return node.Tree.get();
}

// Visits the pages in order, in whatever form they are. For a page in bytes the result of aChange
// decides: true packs the changed objects again, false drops them along with anything done to
// them. Pages held as objects are changed in place and the result is not used.
void TfrxPreparedReport::ChangePages(const std::function<bool(QByteArrayView aBytes)> &aWorthReading,
                                     const std::function<bool(TfrxComponent &aPage)> &aChange)
{
    FRead.clear();
    for (int index : FElements) {
        TPageNode &node = FPages[index];
        if (node.Tree) {
            aChange(*node.Tree);
            continue;
        }
        // A cheap test on the raw bytes spares decoding pages that cannot matter. Without a test
        // each page in bytes is decoded.
        if (aWorthReading && !aWorthReading(BytesOf(node)))
            continue;
        std::unique_ptr<TfrxComponent> page = Decode(node);
        if (!aChange(*page))
            continue;
        // Pack works from Tree, so the changed page passes through it and ends as the node's own
        // bytes, no longer as a slice of FStored.
        node.Tree = std::move(page);
        Pack(node);
    }
}

// The references of source objects of this name, whatever their page.
std::vector<QString> TfrxPreparedReport::ReferencesNamed(QStringView aName) const
{
    std::vector<QString> references;
    for (const TDictionaryEntry &entry : FEntries) {
        const QString full = EntryName(entry);
        // Names have the form "page.object" and are split at the first dot. With m1 as
        // "Page1.Memo1" and m7 as "Page2.memo1", asking for "Memo1" gives both, since case and
        // page do not count.
        const qsizetype dot = full.indexOf(QLatin1Char('.'));
        if (dot >= 0 && QStringView(full).mid(dot + 1).compare(aName, Qt::CaseInsensitive) == 0) {
            const QString reference = QString::fromLatin1(EntryReference(entry));
            if (std::find(references.begin(), references.end(), reference) == references.end())
                references.push_back(reference);
        }
    }
    return references;
}

namespace {

// Whether a page's bytes hold an element of one of these names.
bool HoldsElement(QByteArrayView aBytes, const std::vector<QByteArray> &aTags)
{
    // A tag must end where it was found: "<m1" also occurs in "<m12 ", where the next character is
    // "2", and the search goes on one byte further. A hit only makes the page worth decoding, as
    // callers compare the element names afterwards.
    for (const QByteArray &tag : aTags)
        for (qsizetype at = aBytes.indexOf(tag); at >= 0; at = aBytes.indexOf(tag, at + 1)) {
            const qsizetype after = at + tag.size();
            if (after >= aBytes.size())
                break;
            const char next = aBytes[after];
            if (next == ' ' || next == '/' || next == '>' || next == '\t' || next == '\r' || next == '\n')
                return true;
        }
    return false;
}

// The leading "<" keeps closing tags and mere mentions of the reference in text from matching.
std::vector<QByteArray> OpeningTags(const std::vector<QString> &aReferences)
{
    std::vector<QByteArray> tags;
    for (const QString &reference : aReferences)
        tags.push_back('<' + reference.toLatin1());
    return tags;
}

} // namespace

void TfrxPreparedReport::ChangeObjects(QStringView aName, const std::function<void(TfrxComponent &aObject)> &aChange)
{
    const std::vector<QString> references = ReferencesNamed(aName);
    if (references.empty())
        return;
    const std::vector<QByteArray> tags = OpeningTags(references);
    ChangePages([&tags](QByteArrayView aBytes) { return HoldsElement(aBytes, tags); },
                [&](TfrxComponent &aPage) {
                    // Tells ChangePages whether to pack the page again; a page where no object
                    // matched keeps its bytes untouched.
                    bool changed = false;
                    aPage.ForEach([&](TfrxComponent &aObject) {
                        if (std::find(references.begin(), references.end(), aObject.ElementName()) !=
                            references.end()) {
                            aChange(aObject);
                            changed = true;
                        }
                        return true;
                    });
                    return changed;
                });
}

// The digits after "page" are an index from 0 into SourcePages, the same number AddPage puts into
// the name: "page2" is the third source page. A name without a valid number, or one beyond the
// last page, gives null.
TfrxReportPage *TfrxPreparedReport::SourcePageOf(const TfrxComponent &aPage) const
{
    const QString name = aPage.ElementName();
    if (!name.startsWith(u"page"))
        return nullptr;
    bool ok = false;
    const int index = name.mid(4).toInt(&ok);
    const std::vector<TfrxReportPage *> pages = SourcePages();
    if (!ok || index < 0 || index >= static_cast<int>(pages.size()))
        return nullptr;
    return pages[index];
}

namespace {

// The low bits of the hash pick the first slot and the entries themselves are compared afterwards,
// so a collision costs extra steps but does not give a wrong entry.
quint32 DictionaryHash(QByteArrayView aBytes)
{
    return static_cast<quint32>(qHash(aBytes));
}

// Open addressing over entry numbers: a slot holds entry + 1, 0 when free. The table is kept at
// most half full.
void PutSlot(std::vector<quint32> &aTable, quint32 aHash, quint32 aEntry,
             const std::function<bool(quint32 aOther)> &aSame)
{
    // The mask works only for a table size that is a power of two, which TableSizeFor gives. Free
    // slots, guaranteed by the half-full rule, end the loop.
    const size_t mask = aTable.size() - 1;
    for (size_t i = aHash & mask;; i = (i + 1) & mask) {
        // An entry with an equal key takes over the slot, so of duplicates the one added last is
        // found. Rebuilding in entry order keeps that outcome.
        if (aTable[i] == 0 || aSame(aTable[i] - 1)) {
            aTable[i] = aEntry + 1;
            return;
        }
    }
}

int FindSlot(const std::vector<quint32> &aTable, quint32 aHash, const std::function<bool(quint32 aEntry)> &aSame)
{
    if (aTable.empty())
        return -1;
    const size_t mask = aTable.size() - 1;
    // A free slot ends the search, because PutSlot would have used it for the key. This holds as
    // long as slots are never freed one by one.
    for (size_t i = aHash & mask; aTable[i] != 0; i = (i + 1) & mask)
        if (aSame(aTable[i] - 1))
            return static_cast<int>(aTable[i] - 1);
    return -1;
}

// Doubles from 16 until half the slots can stay free: 8 entries fit in 16, and the ninth asks for
// 32.
size_t TableSizeFor(size_t aEntries)
{
    size_t size = 16;
    while (size < 2 * aEntries)
        size *= 2;
    return size;
}

} // namespace

// FSources and FSourceIndex hold plain pointers into the source pages, so this must run whenever
// the tree below FRoot is replaced.
void TfrxPreparedReport::ClearDictionary()
{
    FDictionaryBytes = {};
    FEntries = {};
    FByReference = {};
    FByName = {};
    FDictionaryInTree = false;
    FSources = {};
    FSourceKnown = {};
    FSourceIndex = {};
}

// The dictionary section's entries packed; the section keeps them only when it holds more than
// plain entries (elements without children), so that it is written as it came.
void TfrxPreparedReport::TakeDictionary()
{
    ClearDictionary();
    TfrxComponent *dictionary = Section(u"dictionary", false);
    if (!dictionary)
        return;
    FDictionaryInTree = std::any_of(dictionary->Children().begin(), dictionary->Children().end(), [](const auto &c) {
        return c->Kind() != TfrxComponent::TNodeKind::Element || !c->Children().empty();
    });
    // Entries are packed and indexed even when the section keeps its children, so lookups work the
    // same in both cases. AddEntry copies the bytes, which lets the children go afterwards.
    for (const auto &child : dictionary->Children())
        if (child->Kind() == TfrxComponent::TNodeKind::Element)
            AddEntry(child->ElementName(), *child);
    if (!FDictionaryInTree)
        dictionary->FChildren.reset();
    FDictionaryBytes.squeeze();
}

void TfrxPreparedReport::AddEntry(const QString &aReference, const TfrxComponent &aEntry)
{
    TDictionaryEntry entry;
    entry.At = static_cast<quint32>(FDictionaryBytes.size());
    const QByteArray reference = aReference.toLatin1();
    entry.ReferenceSize = static_cast<quint32>(reference.size());
    entry.AttributesSize = static_cast<quint32>(aEntry.FData.size());
    if (const std::optional<QByteArrayView> name = aEntry.RawView(u"name")) {
        // The name is kept as an offset from the start of the attributes, not as a pointer,
        // because FDictionaryBytes moves as it grows. The attributes are copied unchanged, so the
        // offset holds there too.
        entry.NameAt = static_cast<qint32>(name->data() - aEntry.FData.constData());
        entry.NameSize = static_cast<quint32>(name->size());
    }
    FDictionaryBytes.append(reference);
    FDictionaryBytes.append(aEntry.FData);
    const auto index = static_cast<quint32>(FEntries.size());
    FEntries.push_back(entry);
    // FSources and FSourceKnown run parallel to FEntries and must grow with it, as all three are
    // indexed by entry number.
    FSources.push_back(nullptr);
    FSourceKnown.push_back(false);
    // The new entry is already in FEntries, so a rebuild for the larger table includes it and the
    // single insertion is needed only in the other branch.
    if (FByReference.size() < TableSizeFor(FEntries.size())) {
        FByReference.assign(TableSizeFor(FEntries.size()), 0);
        for (quint32 i = 0; i < FEntries.size(); ++i) {
            const QByteArrayView bytes = EntryReference(FEntries[i]);
            PutSlot(FByReference, DictionaryHash(bytes), i,
                    [&](quint32 aOther) { return EntryReference(FEntries[aOther]) == bytes; });
        }
    } else {
        const QByteArrayView bytes = EntryReference(entry);
        PutSlot(FByReference, DictionaryHash(bytes), index,
                [&](quint32 aOther) { return EntryReference(FEntries[aOther]) == bytes; });
    }
    // An empty table means that names have not been indexed yet; then nothing is done here, and
    // FindEntryByName indexes them all when first asked.
    if (!FByName.empty()) {
        if (FByName.size() < TableSizeFor(FEntries.size())) {
            FByName.clear();
            IndexNames();
        } else {
            const QString lower = EntryName(entry).toLower();
            PutSlot(FByName, static_cast<quint32>(qHash(lower)), index,
                    [&](quint32 aOther) { return EntryName(FEntries[aOther]).toLower() == lower; });
        }
    }
}

// A view into FDictionaryBytes, which the next AddEntry may move; copy it before adding entries.
QByteArrayView TfrxPreparedReport::EntryReference(const TDictionaryEntry &aEntry) const
{
    return QByteArrayView(FDictionaryBytes).sliced(aEntry.At, aEntry.ReferenceSize);
}

QString TfrxPreparedReport::EntryName(const TDictionaryEntry &aEntry) const
{
    if (aEntry.NameAt < 0)
        return {};
    // NameAt counts from the attributes, which follow the reference: At 10, ReferenceSize 2 and
    // NameAt 7 put the name at byte 19. The bytes are wrapped without copying and decoded by the
    // file's conventions.
    const char *at = FDictionaryBytes.constData() + aEntry.At + aEntry.ReferenceSize + aEntry.NameAt;
    const QByteArray raw = QByteArray::fromRawData(at, aEntry.NameSize);
    if (const TfrxFileInfo *info = FRoot->FileInfo())
        return info->Decode(u"name", raw);
    return QString::fromUtf8(raw);
}

int TfrxPreparedReport::FindEntry(QStringView aReference) const
{
    // References are stored as Latin-1. A name with other characters would not survive the
    // conversion and might then match a different entry.
    if (!QtPrivate::isLatin1(aReference))
        return -1;
    const QByteArray bytes = aReference.toLatin1();
    return FindSlot(FByReference, DictionaryHash(bytes),
                    [&](quint32 aEntry) { return EntryReference(FEntries[aEntry]) == QByteArrayView(bytes); });
}

void TfrxPreparedReport::IndexNames() const
{
    // The table gets 16 slots even without entries, so that an empty vector goes on meaning "not
    // built".
    FByName.assign(TableSizeFor(FEntries.size()), 0);
    for (quint32 i = 0; i < FEntries.size(); ++i) {
        const QString lower = EntryName(FEntries[i]).toLower();
        PutSlot(FByName, static_cast<quint32>(qHash(lower)), i,
                [&](quint32 aOther) { return EntryName(FEntries[aOther]).toLower() == lower; });
    }
}

// The caller passes the name in lower case already, since hash and comparison use the lower-cased
// names of the entries.
int TfrxPreparedReport::FindEntryByName(const QString &aLowerName) const
{
    if (FByName.empty())
        IndexNames();
    return FindSlot(FByName, static_cast<quint32>(qHash(aLowerName)),
                    [&](quint32 aEntry) { return EntryName(FEntries[aEntry]).toLower() == aLowerName; });
}

QString TfrxPreparedReport::DictionaryName(const TfrxComponent &aObject) const
{
    const int entry = FindEntry(aObject.ElementName());
    return entry < 0 ? QString() : EntryName(FEntries[entry]);
}

TfrxComponent *TfrxPreparedReport::SourceObject(const TfrxComponent &aObject) const
{
    const int entry = FindEntry(aObject.ElementName());
    if (entry < 0)
        return nullptr;
    // FSourceKnown sets a search that found nothing apart from one not made yet, so an entry
    // without a source object is searched for only once.
    if (!FSourceKnown[entry]) {
        FSources[entry] = LookUpSource(entry);
        FSourceKnown[entry] = true;
    }
    return FSources[entry];
}

TfrxComponent *TfrxPreparedReport::LookUpSource(int aEntry) const
{
    const QString full = EntryName(FEntries[aEntry]);
    const qsizetype dot = full.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QStringView pageName = QStringView(full).left(dot);
    const QStringView objectName = QStringView(full).mid(dot + 1);
    const std::vector<TfrxReportPage *> pages = SourcePages();
    // A page of that name settles the answer, even when the object is not on it. The other pages
    // are tried in order only when no source page bears the name.
    for (TfrxReportPage *page : pages)
        if (page->Name().compare(pageName, Qt::CaseInsensitive) == 0)
            return FindInSourcePage(*page, objectName);
    for (TfrxReportPage *page : pages)
        if (TfrxComponent *found = FindInSourcePage(*page, objectName))
            return found;
    return nullptr;
}

TfrxComponent *TfrxPreparedReport::FindInSourcePage(TfrxReportPage &aPage, QStringView aName) const
{
    auto index = FSourceIndex.find(&aPage);
    if (index == FSourceIndex.end()) {
        index = FSourceIndex.insert(&aPage, {});
        QHash<QString, TfrxComponent *> &names = *index;
        aPage.ForEach([&names](TfrxComponent &aObject) {
            if (aObject.HasProp(u"Name")) {
                const QString key = aObject.Name().toCaseFolded();
                // Keys are case-folded, and of several objects with the same name the first one
                // visited stays. The index is built once per page, so names changed later are not
                // seen until it is dropped.
                if (!names.contains(key))
                    names.insert(key, &aObject);
            }
            return true;
        });
    }
    return index->value(aName.toString().toCaseFolded());
}

std::vector<TfrxComponent *> TfrxPreparedReport::FindObjects(QStringView aName) const
{
    const std::vector<QString> references = ReferencesNamed(aName);
    std::vector<TfrxComponent *> found;
    if (references.empty())
        return found;
    const std::vector<QByteArray> tags = OpeningTags(references);
    for (int i = 0; i < PageCount(); ++i) {
        const TPageNode &node = FPages[FElements[i]];
        // Pages whose bytes hold none of the tags stay packed. Only the others become objects, and
        // they remain so, which keeps the returned pointers valid after the loop.
        if (!node.Tree && !HoldsElement(BytesOf(node), tags))
            continue;
        Page(i)->ForEach([&](TfrxComponent &object) {
            if (std::find(references.begin(), references.end(), object.ElementName()) != references.end())
                found.push_back(&object);
            return true;
        });
    }
    return found;
}

QString TfrxPreparedReport::ObjectProp(const TfrxComponent &aObject, QStringView aName) const
{
    // The object's own value comes before the source's, and the short name before the long one:
    // for "Left" it looks for "l", then "Left" on the object, then "Left" on the source object. An
    // attribute present but empty still counts as set.
    const QStringView shortName = ShortName(aName);
    if (aObject.HasProp(shortName))
        return aObject.Prop(shortName);
    if (aObject.HasProp(aName))
        return aObject.Prop(aName);
    if (const TfrxComponent *source = SourceObject(aObject)) {
        const QStringView longName = LongName(aName);
        // A memo's text is asked of the typed object rather than read as a plain attribute; asking
        // for "u" arrives here too, through LongName.
        if (longName == u"Text") {
            if (const auto *memo = dynamic_cast<const TfrxMemoView *>(source))
                return memo->Text();
        }
        return source->Prop(longName);
    }
    return {};
}

void TfrxPreparedReport::SetObjectText(TfrxComponent &aObject, const QString &aText)
{
    // The short name is the one ObjectProp tries first, so this text prevails over a "Text"
    // attribute and over the source object's text.
    aObject.SetProp(QStringLiteral("u"), aText);
}

QByteArray TfrxPreparedReport::CachedPicture(int aIndex) const
{
    TfrxComponent *cache = Section(u"picturecache", false);
    if (!cache || aIndex < 0)
        return {};
    int i = 0;
    for (const auto &child : cache->Children()) {
        if (child->Kind() != TfrxComponent::TNodeKind::Element)
            continue;
        // Counts elements alone, from 0, in step with the index AddCachedPicture returns. A
        // missing stream and one that raises EReportError both give an empty array.
        if (i++ == aIndex) {
            try {
                const std::optional<QByteArray> hex = child->RawProp(u"stream");
                return hex ? FromHex(*hex) : QByteArray();
            } catch (const EReportError &) {
                return {};
            }
        }
    }
    return {};
}

TfrxComponent *TfrxPreparedReport::AddPage(int aSourcePage)
{
    TfrxComponent *section = Section(u"previewpages", true);
    TPageNode node;
    node.Tree = std::make_unique<TfrxComponent>(QStringLiteral("page%1").arg(aSourcePage));
    node.Tree->FParent = section;
    FElements.push_back(static_cast<int>(FPages.size()));
    FPages.push_back(std::move(node));
    // The page itself lies on the heap, so the pointer survives the growth of FPages; it ends when
    // the page is packed or removed.
    return FPages.back().Tree.get();
}

void TfrxPreparedReport::PackPage(int aIndex)
{
    if (aIndex < 0 || aIndex >= PageCount())
        return;
    std::erase_if(FRead, [aIndex](const auto &aRead) { return aRead.first == aIndex; });
    Pack(FPages[FElements[aIndex]]);
}

void TfrxPreparedReport::RemovePage(int aIndex)
{
    if (aIndex < 0 || aIndex >= PageCount())
        return;
    // Later pages move down by one, so all cached reads go, not just that of the removed page.
    FRead.clear();
    const int node = FElements[aIndex];
    FPages.erase(FPages.begin() + node);
    FElements.erase(FElements.begin() + aIndex);
    // FElements holds places in FPages, which shift as well: with {1, 3}, removing page 0 erases
    // node 1 and leaves {2}.
    for (int &element : FElements)
        if (element > node)
            --element;
}

QString TfrxPreparedReport::Reference(const QString &aDictionaryName, QChar aKind)
{
    // A name known in any letter case gets its existing reference back, whatever aKind asks for.
    const int known = FindEntryByName(aDictionaryName.toLower());
    if (known >= 0)
        return QString::fromLatin1(EntryReference(FEntries[known]));
    QString reference;
    do {
        // One counter serves all kinds, and references already taken, as from a loaded file, are
        // passed over. With the counter at 1 and m1 and m2 in use, the kind "m" gets m3, and a
        // following "p" tries p4.
        reference = aKind + QString::number(FNextReference++);
    } while (FindEntry(reference) >= 0);
    // The section must exist even when the entry is only packed, because SaveToBytes writes the
    // entries in its place.
    TfrxComponent *dictionary = Section(u"dictionary", true);
    auto entry = std::make_unique<TfrxComponent>(reference);
    entry->FParent = dictionary;
    entry->SetProp(QStringLiteral("name"), aDictionaryName);
    AddEntry(reference, *entry);
    // Here the section is written from its children, so the entry has to be among them as well.
    if (FDictionaryInTree)
        dictionary->AddChild(std::move(entry));
    return reference;
}

int TfrxPreparedReport::AddCachedPicture(const QByteArray &aImage)
{
    TfrxComponent *cache = Section(u"picturecache", true);
    int count = 0;
    // Counted before the new item is added, so the count is its index from 0: after three pictures
    // the next one gets 3.
    for (const auto &child : cache->Children())
        count += child->Kind() == TfrxComponent::TNodeKind::Element ? 1 : 0;
    TfrxComponent *item = cache->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("item")));
    item->SetRawProp(QStringLiteral("stream"), ToHex(aImage));
    return count;
}

void TfrxPreparedReport::FinishBuilding()
{
    // Every reference the pages use is in the dictionary: each is looked up once, without making
    // the pages into objects, and the indexes of names go.
    for (size_t i = 0; i < FEntries.size(); ++i)
        if (!FSourceKnown[i]) {
            FSources[i] = LookUpSource(static_cast<int>(i));
            FSourceKnown[i] = true;
        }
    FByName = {};
    // Goes only after the loop, which searches through it. SourceObject then answers from
    // FSources, and a later search would build the indexes again.
    FSourceIndex = {};
    FDictionaryBytes.squeeze();
    FEntries.shrink_to_fit();
    FSources.shrink_to_fit();
}

void TfrxPreparedReport::SetLogicalPageNumbers(const std::vector<std::pair<int, int>> &aNumbers)
{
    TfrxComponent *numbers = Section(u"logicalpagenumbers", true);
    // The numbers replace those already there. TakeChild hands over ownership, and the unused
    // result deletes the child at once.
    while (!numbers->Children().empty())
        numbers->TakeChild(numbers->Children().front().get());
    for (const auto &[n, t] : aNumbers) {
        TfrxComponent *page = numbers->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("page")));
        page->SetIntProp(QStringLiteral("n"), n);
        page->SetIntProp(QStringLiteral("t"), t);
    }
}
