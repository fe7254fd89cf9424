#pragma once

#include "core/lpc/LPCConfigXML.h"
#include "platform/object/Object.h"

#include <QDomDocument>
#include <QString>

#include <memory>

// The parent of an item look-up: a config_branch found by id, or a config_subbranch found by id in
// any branch. Any other value finds no parent.
using TLPCParentKind = int;
constexpr TLPCParentKind lpkBranch = 0;
constexpr TLPCParentKind lpkSubBranch = 1;

// "Nie można znaleźć Branch ani Subbranch": a missing branch, sub-branch or required item.
class ELPCParameterNotFound : public Exception
{
public:
    ELPCParameterNotFound();
};

// The base of every LPC parameter set: one parsed lpc_config document with typed, id-addressed
// access to its items. A set names its record (ParamID) and maps its properties to items of
// branch 1 by the required and optional patterns below.
class TBaseLPCParameters : public TObject
{
public:
    TBaseLPCParameters();
    ~TBaseLPCParameters() override;
    TBaseLPCParameters(const TBaseLPCParameters &) = delete;
    TBaseLPCParameters &operator=(const TBaseLPCParameters &) = delete;

    QString ClassName() const override { return QStringLiteral("TBaseLPCParameters"); }

    // Parses the text into a new document, replacing the previous one; EDOMParseError for text
    // that is not well-formed (the previous document then stays).
    void Load(const QString &AXML);
    bool Loaded() const { return !FLPC_ConfigNode.IsNull(); }
    // The whole document as text; empty before Load.
    QString GetXML() const;
    // The id of the set's record; the base raises "No implementation for method ParamID in <class>".
    virtual int ParamID() const;

    // Branch by 0-based position (EListError outside the branches).
    IXMLConfig_branchType GetConfigBranch(int Index) const;
    // The editorClassName of the branch with that id; the branch must exist.
    QString GetBranchEditorClassName(int ABranchId) const;
    QString GetSubBranchEditorClassName(int ASubBranchId) const;
    // The first string item of that name in the branches 1, 2, ... ConfigBranchCount, in that order;
    // none when no branch holds one. A branch id of that range that is missing raises.
    IXMLParam_stringType GetStringParamByName(const QString &AParamName) const;

    // 0 before Load.
    int ConfigBranchCount() const;
    // The boolean item -100 of branch 1; true without it.
    bool SaveOnCloseEditor() const;
    TBaseLPCParameters *Root() const { return FRoot; }
    void SetRoot(TBaseLPCParameters *aValue) { FRoot = aValue; }
    int Tag() const { return FTag; }
    void SetTag(int aValue) { FTag = aValue; }

protected:
    // The first item of that type with id AParamId under the parent; with ARaise a missing parent
    // or item raises ELPCParameterNotFound, otherwise the answer is false and ANode none.
    bool FindBooleanParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                          IXMLParam_booleanType &ANode) const;
    bool FindIntegerParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                          IXMLParam_integerType &ANode) const;
    bool FindStringParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                         IXMLParam_stringType &ANode) const;
    bool FindDateTimeParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                           IXMLParam_datetimeType &ANode) const;
    // Appends an item to the parent (no check for an existing id); a missing parent always raises.
    void AddBooleanParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName, bool AValue);
    void AddIntegerParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName, int AValue);
    void AddStringParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                        const QString &AValue);
    void AddDateTimeParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                          TDateTime AValue);
    // The first string item of the parent whose name is AName exactly; ARaise applies to a missing
    // parent.
    bool FindStringParamByName(int AParentId, const QString &AName, TLPCParentKind AParentKind, bool ARaise,
                               IXMLParam_stringType &ANode) const;

public:
    // None when absent or before Load.
    IXMLConfig_branchType FindBranch(int AId) const;
    IXMLConfig_subbranchType FindSubBranch(int AId) const;
    // The parent's collection of that item type and the parent's name; both empty without a parent.
    IXMLParam_booleanTypeList GetBooleanParams(int AParentId, TLPCParentKind AParentKind, QString &AParentName) const;
    IXMLParam_integerTypeList GetIntegerParams(int AParentId, TLPCParentKind AParentKind, QString &AParentName) const;
    IXMLParam_stringTypeList GetStringParams(int AParentId, TLPCParentKind AParentKind, QString &AParentName) const;
    IXMLParam_datetimeTypeList GetDateTimeParams(int AParentId, TLPCParentKind AParentKind, QString &AParentName) const;

protected:
    // The property patterns of the sets, always on branch 1.
    // Required item: reading and writing raise when the branch or the item is missing.
    template <class TNode> auto RequiredValue(int AParamId) const
    {
        return FindParam<TNode>(1, AParamId, lpkBranch, true).Value();
    }
    template <class TNode, class V> void SetRequiredValue(int AParamId, const V &AValue)
    {
        FindParam<TNode>(1, AParamId, lpkBranch, true).SetValue(AValue);
    }
    // Optional item: reading gives ADefault when the item is missing; writing appends a missing
    // item named AName (a missing branch 1 still raises).
    template <class TNode, class V> V OptionalValue(int AParamId, const V &ADefault) const
    {
        const TNode node = FindParam<TNode>(1, AParamId, lpkBranch, false);
        return node ? V(node.Value()) : ADefault;
    }
    template <class TNode, class V> void SetOptionalValue(int AParamId, const QString &AName, const V &AValue)
    {
        TNode node = FindParam<TNode>(1, AParamId, lpkBranch, false);
        if (!node)
            node = AddParam<TNode>(1, AParamId, lpkBranch, AName);
        node.SetValue(AValue);
    }

private:
    QDomElement ParentElement(int AParentId, TLPCParentKind AParentKind, QString *AParentName = nullptr) const;
    template <class TNode> TNode FindParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise) const;
    // The new item with its id and name set.
    template <class TNode>
    TNode AddParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName);

    QDomDocument FXML;
    IXMLLpc_configType FLPC_ConfigNode;
    TBaseLPCParameters *FRoot = nullptr;
    int FTag = 0;
};

// The class reference of the sets (the factory of the configuration wizard creates sets by id).
using TLPCParametersClass = std::unique_ptr<TBaseLPCParameters> (*)();

template <class TNode>
TNode TBaseLPCParameters::FindParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise) const
{
    const QDomElement parent = ParentElement(AParentId, AParentKind);
    for (QDomElement e = parent.firstChildElement(TNode::TagName()); !e.isNull();
         e = e.nextSiblingElement(TNode::TagName())) {
        const TNode node(e);
        if (node.Id() == AParamId)
            return node;
    }
    if (ARaise)
        throw ELPCParameterNotFound();
    return TNode();
}

template <class TNode>
TNode TBaseLPCParameters::AddParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName)
{
    const QDomElement parent = ParentElement(AParentId, AParentKind);
    if (parent.isNull())
        throw ELPCParameterNotFound();
    TNode node = TXMLNodeList<TNode>(parent).Add();
    node.SetId(AParamId);
    node.SetName(AName);
    return node;
}
