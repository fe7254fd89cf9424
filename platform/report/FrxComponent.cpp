#include "platform/report/FrxComponent.h"

#include "platform/report/FrxFileInfo.h"
#include "platform/report/FrxObjects.h"

#include <algorithm>

TfrxComponent::TfrxComponent(QString aElementName) : FElementName(std::move(aElementName)) {}

TfrxComponent::~TfrxComponent() = default;

std::unique_ptr<TfrxComponent> TfrxComponent::CreateNode(TNodeKind aKind, QByteArray aContent)
{
    auto node = std::make_unique<TfrxComponent>(QString());
    node->FKind = aKind;
    node->FContent = std::move(aContent);
    return node;
}

const QByteArray *TfrxComponent::RawProp(QStringView aName) const
{
    for (const TfrxAttribute &attribute : FAttributes)
        if (attribute.Name == aName)
            return &attribute.Value;
    return nullptr;
}

void TfrxComponent::SetRawProp(const QString &aName, const QByteArray &aValue)
{
    for (TfrxAttribute &attribute : FAttributes) {
        if (attribute.Name == aName) {
            attribute.Value = aValue;
            return;
        }
    }
    FAttributes.push_back({aName, aValue});
}

void TfrxComponent::RemoveProp(QStringView aName)
{
    std::erase_if(FAttributes, [aName](const TfrxAttribute &a) { return a.Name == aName; });
}

QString TfrxComponent::Prop(QStringView aName, const QString &aDefault) const
{
    const QByteArray *raw = RawProp(aName);
    if (!raw)
        return aDefault;
    if (const TfrxFileInfo *info = FileInfo())
        return info->Decode(aName, *raw);
    return QString::fromUtf8(*raw);
}

void TfrxComponent::SetProp(const QString &aName, const QString &aValue)
{
    if (const TfrxFileInfo *info = FileInfo())
        SetRawProp(aName, info->Encode(aName, aValue));
    else
        SetRawProp(aName, aValue.toUtf8());
}

bool TfrxComponent::BoolProp(QStringView aName, bool aDefault) const
{
    const QByteArray *raw = RawProp(aName);
    if (!raw)
        return aDefault;
    if (raw->compare("True", Qt::CaseInsensitive) == 0)
        return true;
    if (raw->compare("False", Qt::CaseInsensitive) == 0)
        return false;
    return aDefault;
}

void TfrxComponent::SetBoolProp(const QString &aName, bool aValue)
{
    SetRawProp(aName, aValue ? QByteArrayLiteral("True") : QByteArrayLiteral("False"));
}

double TfrxComponent::FloatProp(QStringView aName, double aDefault) const
{
    const QByteArray *raw = RawProp(aName);
    double value = aDefault;
    if (raw && ParseFrxFloat(QString::fromLatin1(*raw), &value))
        return value;
    return aDefault;
}

void TfrxComponent::SetFloatProp(const QString &aName, double aValue)
{
    const TfrxFileInfo *info = FileInfo();
    SetRawProp(aName, FormatFrxFloat(aValue, info ? info->DecimalSeparator : QLatin1Char('.')).toLatin1());
}

int TfrxComponent::IntProp(QStringView aName, int aDefault) const
{
    const QByteArray *raw = RawProp(aName);
    if (!raw)
        return aDefault;
    bool ok = false;
    const int value = raw->trimmed().toInt(&ok);
    return ok ? value : aDefault;
}

void TfrxComponent::SetIntProp(const QString &aName, int aValue)
{
    SetRawProp(aName, QByteArray::number(aValue));
}

TfrxComponent *TfrxComponent::AddChild(std::unique_ptr<TfrxComponent> aChild, qsizetype aIndex)
{
    TfrxComponent *child = aChild.get();
    child->FParent = this;
    if (aIndex < 0 || aIndex > static_cast<qsizetype>(FChildren.size()))
        FChildren.push_back(std::move(aChild));
    else
        FChildren.insert(FChildren.begin() + aIndex, std::move(aChild));
    return child;
}

std::unique_ptr<TfrxComponent> TfrxComponent::TakeChild(TfrxComponent *aChild)
{
    auto it = std::find_if(FChildren.begin(), FChildren.end(), [aChild](const auto &c) { return c.get() == aChild; });
    if (it == FChildren.end())
        return nullptr;
    std::unique_ptr<TfrxComponent> child = std::move(*it);
    FChildren.erase(it);
    child->FParent = nullptr;
    return child;
}

TfrxComponent *TfrxComponent::ChildElement(QStringView aElementName) const
{
    for (const auto &child : FChildren)
        if (child->FKind == TNodeKind::Element && child->FElementName == aElementName)
            return child.get();
    return nullptr;
}

bool TfrxComponent::ForEach(const std::function<bool(TfrxComponent &)> &aVisit)
{
    for (const auto &child : FChildren) {
        if (child->FKind != TNodeKind::Element)
            continue;
        if (!aVisit(*child) || !child->ForEach(aVisit))
            return false;
    }
    return true;
}

TfrxComponent *TfrxComponent::FindObject(QStringView aName, Qt::CaseSensitivity aCase)
{
    TfrxComponent *found = nullptr;
    ForEach([&](TfrxComponent &c) {
        const QByteArray *name = c.RawProp(u"Name");
        if (!name)
            return true;
        // Plain ASCII names (nearly all) are compared as they are stored, without decoding each.
        const bool ascii = std::all_of(name->cbegin(), name->cend(), [](char ch) { return ch >= 0; });
        const int order = ascii ? aName.compare(QLatin1StringView(*name), aCase) : c.Name().compare(aName, aCase);
        if (order == 0) {
            found = &c;
            return false;
        }
        return true;
    });
    return found;
}

TfrxComponent *TfrxComponent::Root()
{
    TfrxComponent *node = this;
    while (node->FParent)
        node = node->FParent;
    return node;
}

const TfrxComponent *TfrxComponent::Root() const
{
    const TfrxComponent *node = this;
    while (node->FParent)
        node = node->FParent;
    return node;
}

TfrxFileInfo *TfrxComponent::FileInfo() const
{
    return Root()->FInfo.get();
}

void TfrxComponent::SetFileInfo(std::shared_ptr<TfrxFileInfo> aInfo)
{
    FInfo = std::move(aInfo);
}

std::unique_ptr<TfrxComponent> TfrxComponent::Clone() const
{
    std::unique_ptr<TfrxComponent> copy =
        FKind == TNodeKind::Element ? CreateFrxComponent(FElementName, FParent) : CreateNode(FKind, FContent);
    copy->FAttributes = FAttributes;
    for (const auto &child : FChildren)
        copy->AddChild(child->Clone());
    if (!FParent && FInfo)
        copy->FInfo = std::make_shared<TfrxFileInfo>(*FInfo);
    return copy;
}
