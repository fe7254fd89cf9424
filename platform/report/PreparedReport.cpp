#include "platform/report/PreparedReport.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PropStream.h"
#include "platform/report/ReportErrors.h"

#include <utility>

namespace {

// The short attribute names of rendered objects and the properties they stand for.
constexpr std::pair<const char16_t *, const char16_t *> ShortNames[] = {
    {u"u", u"Text"}, {u"l", u"Left"}, {u"t", u"Top"}, {u"w", u"Width"}, {u"h", u"Height"},
};

QStringView LongName(QStringView aName)
{
    for (const auto &[shortName, longName] : ShortNames)
        if (aName == QStringView(shortName))
            return longName;
    return aName;
}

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

void TfrxPreparedReport::Clear()
{
    FRoot = std::make_unique<TfrxComponent>(QStringLiteral("preparedreport"));
    auto info = std::make_unique<TfrxFileInfo>();
    info->Prolog = QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>");
    info->LineBreak.clear();
    info->Indent = 0;
    FRoot->SetFileInfo(std::move(info));
    for (const char *section :
         {"previewpages", "outline", "logicalpagenumbers", "report", "sourcepages", "dictionary", "picturecache"})
        FRoot->AddChild(std::make_unique<TfrxComponent>(QString::fromLatin1(section)));
    FRoot->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("postprocessing")));
    FDictionary.clear();
    FReverseDictionary.clear();
    FSourceCache.clear();
    FSourceIndex.clear();
    FDictionaryIndexed = true;
    FNextReference = 1;
}

void TfrxPreparedReport::LoadFromBytes(QByteArrayView aBytes)
{
    std::unique_ptr<TfrxComponent> root = ReadFrxXml(aBytes);
    if (root->ElementName() != u"preparedreport")
        throw EReportError(QStringLiteral("Plik nie zawiera przygotowanego raportu."));
    FRoot = std::move(root);
    FDictionary.clear();
    FReverseDictionary.clear();
    FSourceCache.clear();
    FSourceIndex.clear();
    FDictionaryIndexed = false;
    IndexDictionary();
}

QByteArray TfrxPreparedReport::SaveToBytes() const
{
    return WriteFrxXml(*FRoot);
}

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

int TfrxPreparedReport::PageCount() const
{
    int count = 0;
    if (TfrxComponent *pages = Section(u"previewpages", false))
        for (const auto &child : pages->Children())
            count += child->Kind() == TfrxComponent::TNodeKind::Element ? 1 : 0;
    return count;
}

TfrxComponent *TfrxPreparedReport::Page(int aIndex) const
{
    if (TfrxComponent *pages = Section(u"previewpages", false))
        for (const auto &child : pages->Children())
            if (child->Kind() == TfrxComponent::TNodeKind::Element && aIndex-- == 0)
                return child.get();
    return nullptr;
}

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

void TfrxPreparedReport::IndexDictionary() const
{
    if (FDictionaryIndexed)
        return;
    FDictionaryIndexed = true;
    if (TfrxComponent *dictionary = Section(u"dictionary", false))
        for (const auto &child : dictionary->Children())
            if (child->Kind() == TfrxComponent::TNodeKind::Element) {
                FDictionary.insert(child->ElementName(), child->Prop(u"name"));
                FReverseDictionary.insert(child->Prop(u"name").toLower(), child->ElementName());
            }
}

QString TfrxPreparedReport::DictionaryName(const TfrxComponent &aObject) const
{
    IndexDictionary();
    return FDictionary.value(aObject.ElementName());
}

TfrxComponent *TfrxPreparedReport::SourceObject(const TfrxComponent &aObject) const
{
    const auto cached = FSourceCache.constFind(aObject.ElementName());
    if (cached != FSourceCache.constEnd())
        return *cached;
    TfrxComponent *found = LookUpSource(aObject);
    FSourceCache.insert(aObject.ElementName(), found);
    return found;
}

TfrxComponent *TfrxPreparedReport::LookUpSource(const TfrxComponent &aObject) const
{
    const QString full = DictionaryName(aObject);
    const qsizetype dot = full.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    const QStringView pageName = QStringView(full).left(dot);
    const QStringView objectName = QStringView(full).mid(dot + 1);
    const std::vector<TfrxReportPage *> pages = SourcePages();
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
    IndexDictionary();
    std::vector<TfrxComponent *> found;
    for (int i = 0; i < PageCount(); ++i) {
        Page(i)->ForEach([&](TfrxComponent &object) {
            const QString full = FDictionary.value(object.ElementName());
            const qsizetype dot = full.indexOf(QLatin1Char('.'));
            if (dot >= 0 && QStringView(full).mid(dot + 1).compare(aName, Qt::CaseInsensitive) == 0)
                found.push_back(&object);
            return true;
        });
    }
    return found;
}

QString TfrxPreparedReport::ObjectProp(const TfrxComponent &aObject, QStringView aName) const
{
    const QStringView shortName = ShortName(aName);
    if (aObject.HasProp(shortName))
        return aObject.Prop(shortName);
    if (aObject.HasProp(aName))
        return aObject.Prop(aName);
    if (const TfrxComponent *source = SourceObject(aObject)) {
        const QStringView longName = LongName(aName);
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
    return Section(u"previewpages", true)
        ->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("page%1").arg(aSourcePage)));
}

QString TfrxPreparedReport::Reference(const QString &aDictionaryName, QChar aKind)
{
    IndexDictionary();
    const QString known = FReverseDictionary.value(aDictionaryName.toLower());
    if (!known.isEmpty())
        return known;
    QString reference;
    do {
        reference = aKind + QString::number(FNextReference++);
    } while (FDictionary.contains(reference));
    TfrxComponent *entry = Section(u"dictionary", true)->AddChild(std::make_unique<TfrxComponent>(reference));
    entry->SetProp(QStringLiteral("name"), aDictionaryName);
    FDictionary.insert(reference, aDictionaryName);
    FReverseDictionary.insert(aDictionaryName.toLower(), reference);
    return reference;
}

int TfrxPreparedReport::AddCachedPicture(const QByteArray &aImage)
{
    TfrxComponent *cache = Section(u"picturecache", true);
    int count = 0;
    for (const auto &child : cache->Children())
        count += child->Kind() == TfrxComponent::TNodeKind::Element ? 1 : 0;
    TfrxComponent *item = cache->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("item")));
    item->SetRawProp(QStringLiteral("stream"), ToHex(aImage));
    return count;
}

void TfrxPreparedReport::FinishBuilding()
{
    for (int i = 0, count = PageCount(); i < count; ++i)
        Page(i)->ForEach([this](TfrxComponent &aObject) {
            SourceObject(aObject);
            return true;
        });
    FDictionary = {};
    FReverseDictionary = {};
    FSourceIndex = {};
    FDictionaryIndexed = false;
}

void TfrxPreparedReport::SetLogicalPageNumbers(const std::vector<std::pair<int, int>> &aNumbers)
{
    TfrxComponent *numbers = Section(u"logicalpagenumbers", true);
    while (!numbers->Children().empty())
        numbers->TakeChild(numbers->Children().front().get());
    for (const auto &[n, t] : aNumbers) {
        TfrxComponent *page = numbers->AddChild(std::make_unique<TfrxComponent>(QStringLiteral("page")));
        page->SetIntProp(QStringLiteral("n"), n);
        page->SetIntProp(QStringLiteral("t"), t);
    }
}
