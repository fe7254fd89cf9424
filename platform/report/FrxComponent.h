#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <functional>
#include <memory>
#include <optional>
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

// An attribute as the object keeps it, without a copy: the name's UTF-8 bytes and the value's bytes,
// valid until the object's attributes change.
struct TfrxAttributeView
{
    QByteArrayView Name;
    QByteArrayView Value;
};

// The attributes of one object in file order, read from its packed form (see TfrxComponent).
class TfrxAttributeRange
{
public:
    class iterator
    {
    public:
        explicit iterator(const char *aAt) : FAt(aAt) {}
        TfrxAttributeView operator*() const;
        iterator &operator++();
        bool operator!=(const iterator &aOther) const { return FAt != aOther.FAt; }

    private:
        const char *FAt;
    };

    explicit TfrxAttributeRange(QByteArrayView aPacked) : FPacked(aPacked) {}
    iterator begin() const { return iterator(FPacked.data()); }
    iterator end() const { return iterator(FPacked.data() + FPacked.size()); }

private:
    QByteArrayView FPacked;
};

// One element of a template or prepared report: its element name, its attributes in file order and
// its children in file order. Everything the engine publishes is an attribute, so an object keeps
// exactly what it was read with and the typed classes (FrxObjects.h) read and write through it;
// what this program does not know stays and is written back unchanged. Comments and text between
// elements are kept as nodes of their own.
class TfrxComponent
{
public:
    enum class TNodeKind : quint8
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
    const QByteArray &Content() const { return FData; }
    const QString &ElementName() const { return FElementName; }

    // Attributes: copies of all in file order, or views of them without copying.
    std::vector<TfrxAttribute> Attributes() const;
    TfrxAttributeRange AttributeViews() const
    {
        return TfrxAttributeRange(FKind == TNodeKind::Element ? FData : QByteArrayView());
    }
    // An attribute's bytes (a copy), or nothing when the object has no attribute of that name.
    std::optional<QByteArray> RawProp(QStringView aName) const;
    // The same without a copy: valid until the object's attributes change.
    std::optional<QByteArrayView> RawView(QStringView aName) const;
    bool HasProp(QStringView aName) const { return RawView(aName).has_value(); }
    // Appends when new, keeps the attribute's place when it exists.
    void SetRawProp(QStringView aName, QByteArrayView aValue);
    // Appends without looking for an attribute of that name (the reader, whose XML has none twice).
    void AppendRawProp(QStringView aName, QByteArrayView aValue);
    // Gives back the spare room left by appending (the reader, once an element's attributes are in).
    void SqueezeAttributes() { FData.squeeze(); }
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
    const std::vector<std::unique_ptr<TfrxComponent>> &Children() const;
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
    void SetFileInfo(std::unique_ptr<TfrxFileInfo> aInfo);

    // Deep copy (file info included when this is the root).
    std::unique_ptr<TfrxComponent> Clone() const;

private:
    QString FElementName;
    // An element's attributes packed one after another into one buffer, each as the length of its
    // name, the name's UTF-8 bytes, the length of its value and the value's bytes (lengths in 7-bit
    // groups, low first). A layout holds thousands of small objects of a dozen attributes each: one
    // buffer costs a small fraction of a list of strings, and a copy of the object (the source pages
    // kept with prepared pages) shares it until one of them changes. A comment's or a text node's
    // bytes are kept here too.
    QByteArray FData;
    // Most objects have no children: the list is made with the first.
    std::unique_ptr<std::vector<std::unique_ptr<TfrxComponent>>> FChildren;
    TfrxComponent *FParent = nullptr;
    std::unique_ptr<TfrxFileInfo> FInfo;
    TNodeKind FKind = TNodeKind::Element;
};
