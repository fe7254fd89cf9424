#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/exceptions/Exceptions.h"

#include <QDomDocument>
#include <QDomElement>
#include <QString>

// The lpc_config document of an LPC parameter set and its typed nodes:
//
//   <lpc_config>
//     <config_branch editorClassName="...">
//       <id>1</id><name>...</name>
//       <param_string|param_integer|param_boolean|param_datetime><id/><name/><value/></...>
//       <config_subbranch [editorClassName="..."]><id/><name/> items ... </config_subbranch>
//     </config_branch>
//   </lpc_config>
//
// Element names are case-sensitive and have no namespace. The nodes are handles on the shared
// DOM: a node stays valid as long as any handle or the document refers to it. A default-made
// handle is "no node" (the nil of the look-ups).

// Text that is not well-formed XML.
class EDOMParseError : public Exception
{
public:
    using Exception::Exception;
};

// Value text forms.
// "true"/"false"; reading takes those words in any case and numbers (0 false, others true).
QString LPCBooleanToText(bool aValue);
bool LPCTextToBoolean(const QString &aText); // raises EConvertError
// "yyyy-mm-dd hh:nn:ss.zzz", always with ":" between the time parts.
QString LPCDateTimeToText(TDateTime aValue);
// Position-based for 23 characters (any separators), else the general conversion, else 0.
// Never raises.
TDateTime LPCTextToDateTime(const QString &aText);

// An element with the child elements id and name.
class TXMLIdNameNode
{
public:
    TXMLIdNameNode() = default;
    explicit TXMLIdNameNode(const QDomElement &aElement) : FElement(aElement) {}

    bool IsNull() const { return FElement.isNull(); }
    explicit operator bool() const { return !IsNull(); }
    // A handle on the same element.
    QDomElement Element() const { return FElement; }
    bool operator==(const TXMLIdNameNode &aOther) const { return FElement == aOther.FElement; }

    // Raises EConvertError for an empty, missing or non-numeric id.
    int Id() const;
    void SetId(int aValue);
    QString Name() const;
    void SetName(const QString &aValue);

protected:
    // The text of the first child element of that name; empty when there is none.
    QString ChildText(const QString &aTagName) const;
    // Replaces the child element's text, creating the element when it is missing.
    void SetChildText(const QString &aTagName, const QString &aText);

    QDomElement FElement;
};

class TXMLParam_stringType : public TXMLIdNameNode
{
public:
    using TXMLIdNameNode::TXMLIdNameNode;
    static QString TagName() { return QStringLiteral("param_string"); }
    QString Value() const;
    void SetValue(const QString &aValue);
};

class TXMLParam_integerType : public TXMLIdNameNode
{
public:
    using TXMLIdNameNode::TXMLIdNameNode;
    static QString TagName() { return QStringLiteral("param_integer"); }
    // An empty or missing value reads 0; other text that is not a number raises EConvertError.
    int Value() const;
    void SetValue(int aValue);
};

class TXMLParam_booleanType : public TXMLIdNameNode
{
public:
    using TXMLIdNameNode::TXMLIdNameNode;
    static QString TagName() { return QStringLiteral("param_boolean"); }
    // An empty or missing value raises EConvertError.
    bool Value() const;
    void SetValue(bool aValue);
};

class TXMLParam_datetimeType : public TXMLIdNameNode
{
public:
    using TXMLIdNameNode::TXMLIdNameNode;
    static QString TagName() { return QStringLiteral("param_datetime"); }
    TDateTime Value() const;
    void SetValue(TDateTime aValue);
};

// The child elements of one name under one parent, in document order.
template <class TNode> class TXMLNodeList
{
public:
    TXMLNodeList() = default;
    explicit TXMLNodeList(const QDomElement &aParent) : FParent(aParent) {}

    int Count() const;
    // Raises EListError "List index out of bounds (N)".
    TNode Items(int aIndex) const;
    TNode operator[](int aIndex) const { return Items(aIndex); }
    // A new element after the parent's existing children.
    TNode Add();
    // A new element before the aIndex-th element of the list (0 <= aIndex <= Count).
    TNode Insert(int aIndex);

private:
    QDomElement FParent;
};

using TXMLParam_stringTypeList = TXMLNodeList<TXMLParam_stringType>;
using TXMLParam_integerTypeList = TXMLNodeList<TXMLParam_integerType>;
using TXMLParam_booleanTypeList = TXMLNodeList<TXMLParam_booleanType>;
using TXMLParam_datetimeTypeList = TXMLNodeList<TXMLParam_datetimeType>;

// What a branch and a sub-branch share: the editor class attribute and the four item lists.
class TXMLConfigItemsNode : public TXMLIdNameNode
{
public:
    using TXMLIdNameNode::TXMLIdNameNode;
    // The attribute editorClassName; empty when absent.
    QString EditorClassName() const;
    void SetEditorClassName(const QString &aValue);
    TXMLParam_stringTypeList Param_string() const { return TXMLParam_stringTypeList(FElement); }
    TXMLParam_integerTypeList Param_integer() const { return TXMLParam_integerTypeList(FElement); }
    TXMLParam_booleanTypeList Param_boolean() const { return TXMLParam_booleanTypeList(FElement); }
    TXMLParam_datetimeTypeList Param_datetime() const { return TXMLParam_datetimeTypeList(FElement); }
};

class TXMLConfig_subbranchType : public TXMLConfigItemsNode
{
public:
    using TXMLConfigItemsNode::TXMLConfigItemsNode;
    static QString TagName() { return QStringLiteral("config_subbranch"); }
};
using TXMLConfig_subbranchTypeList = TXMLNodeList<TXMLConfig_subbranchType>;

class TXMLConfig_branchType : public TXMLConfigItemsNode
{
public:
    using TXMLConfigItemsNode::TXMLConfigItemsNode;
    static QString TagName() { return QStringLiteral("config_branch"); }
    TXMLConfig_subbranchTypeList Config_subbranch() const { return TXMLConfig_subbranchTypeList(FElement); }
};
using TXMLConfig_branchTypeList = TXMLNodeList<TXMLConfig_branchType>;

// The root element.
class TXMLLpc_configType
{
public:
    TXMLLpc_configType() = default;
    explicit TXMLLpc_configType(const QDomElement &aElement) : FElement(aElement) {}
    static QString TagName() { return QStringLiteral("lpc_config"); }

    bool IsNull() const { return FElement.isNull(); }
    explicit operator bool() const { return !IsNull(); }
    // A handle on the same element.
    QDomElement Element() const { return FElement; }

    TXMLConfig_branchTypeList Config_branch() const { return TXMLConfig_branchTypeList(FElement); }
    int Count() const { return Config_branch().Count(); }
    TXMLConfig_branchType Items(int aIndex) const { return Config_branch().Items(aIndex); }
    TXMLConfig_branchType Add() { return Config_branch().Add(); }
    TXMLConfig_branchType Insert(int aIndex) { return Config_branch().Insert(aIndex); }

private:
    QDomElement FElement;
};

// The names the store and the sets use.
using IXMLLpc_configType = TXMLLpc_configType;
using IXMLConfig_branchType = TXMLConfig_branchType;
using IXMLConfig_subbranchType = TXMLConfig_subbranchType;
using IXMLParam_stringType = TXMLParam_stringType;
using IXMLParam_integerType = TXMLParam_integerType;
using IXMLParam_booleanType = TXMLParam_booleanType;
using IXMLParam_datetimeType = TXMLParam_datetimeType;
using IXMLParam_stringTypeList = TXMLParam_stringTypeList;
using IXMLParam_integerTypeList = TXMLParam_integerTypeList;
using IXMLParam_booleanTypeList = TXMLParam_booleanTypeList;
using IXMLParam_datetimeTypeList = TXMLParam_datetimeTypeList;
using IXMLConfig_subbranchTypeList = TXMLConfig_subbranchTypeList;

// Parses aXML; raises EDOMParseError with the parser's message and position for text that is
// not well-formed.
QDomDocument ParseLPCConfigDocument(const QString &aXML);
// The root of a parsed document bound as lpc_config (a document without a root gets one).
TXMLLpc_configType Getlpc_config(QDomDocument &aDocument);
// The document as text.
QString LPCConfigDocumentText(const QDomDocument &aDocument);

extern template class TXMLNodeList<TXMLParam_stringType>;
extern template class TXMLNodeList<TXMLParam_integerType>;
extern template class TXMLNodeList<TXMLParam_booleanType>;
extern template class TXMLNodeList<TXMLParam_datetimeType>;
extern template class TXMLNodeList<TXMLConfig_subbranchType>;
extern template class TXMLNodeList<TXMLConfig_branchType>;
