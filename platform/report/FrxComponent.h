#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <vector>

class TfrxReport;
struct TfrxFileInfo;

// One attribute as the file holds it: its name and its value's bytes with the XML references
// resolved. The bytes are UTF-8, or an 8-bit code page where the engine wrote one (see
// TfrxFileInfo), and are written back as they came.
struct TfrxAttribute
{
    QString Name;
    QByteArray Value;
};

// One element of a template or prepared report: its element name, its attributes in file order and
// its children in file order. Everything the engine publishes is an attribute, so an object keeps
// exactly what it was read with and the typed classes (FrxObjects.h) read and write through it;
// what this program does not know stays and is written back unchanged. Comments and text between
// elements are kept as nodes of their own.
class TfrxComponent
{
public:
    enum class TNodeKind
    {
        Element,
        Comment,
        Text,
    };

    explicit TfrxComponent(QString aElementName);
    virtual ~TfrxComponent();
    TfrxComponent(const TfrxComponent &) = delete;
    TfrxComponent &operator=(const TfrxComponent &) = delete;

    static std::unique_ptr<TfrxComponent> CreateNode(TNodeKind aKind, QByteArray aContent);

    TNodeKind Kind() const { return FKind; }
    // A comment's or a text node's bytes.
    const QByteArray &Content() const { return FContent; }
    const QString &ElementName() const { return FElementName; }

    // Attributes.
    const std::vector<TfrxAttribute> &Attributes() const { return FAttributes; }
    const QByteArray *RawProp(QStringView aName) const;
    bool HasProp(QStringView aName) const { return RawProp(aName) != nullptr; }
    // Appends when new, keeps the attribute's place when it exists.
    void SetRawProp(const QString &aName, const QByteArray &aValue);
    // Appends without looking for an attribute of that name (the reader, whose XML has none twice).
    void AppendRawProp(QString aName, QByteArray aValue)
    {
        FAttributes.push_back({std::move(aName), std::move(aValue)});
    }
    void RemoveProp(QStringView aName);
    QString Prop(QStringView aName, const QString &aDefault = QString()) const;
    void SetProp(const QString &aName, const QString &aValue);
    bool BoolProp(QStringView aName, bool aDefault) const;
    void SetBoolProp(const QString &aName, bool aValue);
    double FloatProp(QStringView aName, double aDefault = 0) const;
    void SetFloatProp(const QString &aName, double aValue);
    int IntProp(QStringView aName, int aDefault = 0) const;
    void SetIntProp(const QString &aName, int aValue);

    QString Name() const { return Prop(u"Name"); }
    void SetName(const QString &aName) { SetProp(QStringLiteral("Name"), aName); }

    // The engine's published geometry, in screen pixels at 96 dpi, relative to the parent.
    double Left() const { return FloatProp(u"Left"); }
    double Top() const { return FloatProp(u"Top"); }
    double Width() const { return FloatProp(u"Width"); }
    double Height() const { return FloatProp(u"Height"); }
    void SetLeft(double aValue) { SetFloatProp(QStringLiteral("Left"), aValue); }
    void SetTop(double aValue) { SetFloatProp(QStringLiteral("Top"), aValue); }
    void SetWidth(double aValue) { SetFloatProp(QStringLiteral("Width"), aValue); }
    void SetHeight(double aValue) { SetFloatProp(QStringLiteral("Height"), aValue); }
    bool Visible() const { return BoolProp(u"Visible", true); }
    void SetVisible(bool aValue) { SetBoolProp(QStringLiteral("Visible"), aValue); }

    // Children, in file order.
    const std::vector<std::unique_ptr<TfrxComponent>> &Children() const { return FChildren; }
    TfrxComponent *Parent() const { return FParent; }
    TfrxComponent *AddChild(std::unique_ptr<TfrxComponent> aChild, qsizetype aIndex = -1);
    std::unique_ptr<TfrxComponent> TakeChild(TfrxComponent *aChild);
    // The first direct child element of that element name.
    TfrxComponent *ChildElement(QStringView aElementName) const;

    // Every element below this one, depth first in file order, until aVisit returns false.
    bool ForEach(const std::function<bool(TfrxComponent &)> &aVisit);
    // The first object below this one with that name; the engine's lookups ignore case.
    TfrxComponent *FindObject(QStringView aName, Qt::CaseSensitivity aCase = Qt::CaseInsensitive);

    // The topmost element and the file's conventions kept on it.
    TfrxComponent *Root();
    const TfrxComponent *Root() const;
    TfrxFileInfo *FileInfo() const;
    void SetFileInfo(std::shared_ptr<TfrxFileInfo> aInfo);

    // Deep copy (file info included when this is the root).
    std::unique_ptr<TfrxComponent> Clone() const;

private:
    TNodeKind FKind = TNodeKind::Element;
    QString FElementName;
    QByteArray FContent;
    std::vector<TfrxAttribute> FAttributes;
    std::vector<std::unique_ptr<TfrxComponent>> FChildren;
    TfrxComponent *FParent = nullptr;
    std::shared_ptr<TfrxFileInfo> FInfo;
};
