/*
 * Reads and extends one parsed configuration document through typed wrappers around its elements.
 * Load keeps the document and its root node; item look-ups first find the parent branch or
 * sub-branch by id, then scan its direct children in document order, so the first match wins. The
 * wrappers refer to the elements themselves, so a value set through one shows up in the text
 * GetXML returns. Without a loaded document the look-ups find nothing, and the required ones
 * raise.
 */
#include "core/lpc/BaseLPCParameters.h"

#include "core/util/NoImplementation.h"

ELPCParameterNotFound::ELPCParameterNotFound() : Exception(QStringLiteral("Nie można znaleźć Branch ani Subbranch")) {}

TBaseLPCParameters::TBaseLPCParameters() = default;

TBaseLPCParameters::~TBaseLPCParameters() = default;

void TBaseLPCParameters::Load(const QString &AXML)
{
    // Parsed into a local document first, so an exception here leaves both members as they were.
    QDomDocument document = ParseLPCConfigDocument(AXML);
    FLPC_ConfigNode = Getlpc_config(document);
    // The two members must change together: look-ups go through the root node while GetXML writes
    // FXML, so they have to belong to the same document.
    FXML = document;
}

QString TBaseLPCParameters::GetXML() const
{
    return Loaded() ? LPCConfigDocumentText(FXML) : QString();
}

int TBaseLPCParameters::ParamID() const
{
    // The call ends in a raise, hence no return value. ClassName is virtual, so a set that
    // overrides it is named in the message.
    RaiseNoImplementation(QStringLiteral("ParamID"), ClassName());
}

IXMLConfig_branchType TBaseLPCParameters::GetConfigBranch(int Index) const
{
    // Index is a position, not an id: if the first branch has id 1, it is found at 0 here but by 1
    // in FindBranch.
    return FLPC_ConfigNode.Config_branch().Items(Index);
}

QString TBaseLPCParameters::GetBranchEditorClassName(int ABranchId) const
{
    const IXMLConfig_branchType branch = FindBranch(ABranchId);
    if (!branch)
        throw ELPCParameterNotFound();
    return branch.EditorClassName();
}

QString TBaseLPCParameters::GetSubBranchEditorClassName(int ASubBranchId) const
{
    const IXMLConfig_subbranchType subBranch = FindSubBranch(ASubBranchId);
    if (!subBranch)
        throw ELPCParameterNotFound();
    return subBranch.EditorClassName();
}

IXMLParam_stringType TBaseLPCParameters::GetStringParamByName(const QString &AParamName) const
{
    const int count = ConfigBranchCount();
    // The count is used as the highest id, so branches are expected to be numbered from 1 without
    // gaps. With the ids 1, 2 and 4 the count is 3: a name found in branch 1 or 2 is returned,
    // otherwise looking for branch 3 raises.
    for (int id = 1; id <= count; ++id) {
        IXMLParam_stringType node;
        // Raising concerns the branch only; one that exists without the name gives false and the
        // search goes on.
        if (FindStringParamByName(id, AParamName, lpkBranch, true, node))
            return node;
    }
    return {};
}

int TBaseLPCParameters::ConfigBranchCount() const
{
    return FLPC_ConfigNode.IsNull() ? 0 : FLPC_ConfigNode.Count();
}

bool TBaseLPCParameters::SaveOnCloseEditor() const
{
    IXMLParam_booleanType node;
    // Nothing raises here: a missing branch 1 gives true just as a missing item does.
    return FindBooleanParam(1, -100, lpkBranch, false, node) ? node.Value() : true;
}

bool TBaseLPCParameters::FindBooleanParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                                          IXMLParam_booleanType &ANode) const
{
    // Reset before the search because FindParam may raise before the assignment; the caller then
    // holds no node instead of one from an earlier call. The other typed finders do the same.
    ANode = IXMLParam_booleanType();
    ANode = FindParam<IXMLParam_booleanType>(AParentId, AParamId, AParentKind, ARaise);
    return !ANode.IsNull();
}

bool TBaseLPCParameters::FindIntegerParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                                          IXMLParam_integerType &ANode) const
{
    ANode = IXMLParam_integerType();
    ANode = FindParam<IXMLParam_integerType>(AParentId, AParamId, AParentKind, ARaise);
    return !ANode.IsNull();
}

bool TBaseLPCParameters::FindStringParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                                         IXMLParam_stringType &ANode) const
{
    ANode = IXMLParam_stringType();
    ANode = FindParam<IXMLParam_stringType>(AParentId, AParamId, AParentKind, ARaise);
    return !ANode.IsNull();
}

bool TBaseLPCParameters::FindDateTimeParam(int AParentId, int AParamId, TLPCParentKind AParentKind, bool ARaise,
                                           IXMLParam_datetimeType &ANode) const
{
    ANode = IXMLParam_datetimeType();
    ANode = FindParam<IXMLParam_datetimeType>(AParentId, AParamId, AParentKind, ARaise);
    return !ANode.IsNull();
}

void TBaseLPCParameters::AddBooleanParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                                         bool AValue)
{
    // AddParam returns a wrapper around the element already appended, so setting the value on this
    // temporary still changes the document. The other typed adders work the same way.
    AddParam<IXMLParam_booleanType>(AParentId, AParamId, AParentKind, AName).SetValue(AValue);
}

void TBaseLPCParameters::AddIntegerParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                                         int AValue)
{
    AddParam<IXMLParam_integerType>(AParentId, AParamId, AParentKind, AName).SetValue(AValue);
}

void TBaseLPCParameters::AddStringParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                                        const QString &AValue)
{
    AddParam<IXMLParam_stringType>(AParentId, AParamId, AParentKind, AName).SetValue(AValue);
}

void TBaseLPCParameters::AddDateTimeParam(int AParentId, int AParamId, TLPCParentKind AParentKind, const QString &AName,
                                          TDateTime AValue)
{
    AddParam<IXMLParam_datetimeType>(AParentId, AParamId, AParentKind, AName).SetValue(AValue);
}

bool TBaseLPCParameters::FindStringParamByName(int AParentId, const QString &AName, TLPCParentKind AParentKind,
                                               bool ARaise, IXMLParam_stringType &ANode) const
{
    ANode = IXMLParam_stringType();
    // The parent is checked on its own, as a missing name never raises here, unlike a missing id
    // in the finders above.
    const QDomElement parent = ParentElement(AParentId, AParentKind);
    if (parent.isNull()) {
        if (ARaise)
            throw ELPCParameterNotFound();
        return false;
    }
    const QString tag = IXMLParam_stringType::TagName();
    // Only direct children with the string tag are compared, so an item of the same name in a
    // sub-branch or of another type is not found. The comparison is case-sensitive.
    for (QDomElement e = parent.firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag)) {
        const IXMLParam_stringType node(e);
        if (node.Name() == AName) {
            ANode = node;
            return true;
        }
    }
    return false;
}

IXMLConfig_branchType TBaseLPCParameters::FindBranch(int AId) const
{
    const QString tag = IXMLConfig_branchType::TagName();
    // Before Load the element is null and so is its first child, so the loop is skipped and the
    // result is none.
    for (QDomElement e = FLPC_ConfigNode.Element().firstChildElement(tag); !e.isNull(); e = e.nextSiblingElement(tag)) {
        const IXMLConfig_branchType branch(e);
        if (branch.Id() == AId)
            return branch;
    }
    return {};
}

IXMLConfig_subbranchType TBaseLPCParameters::FindSubBranch(int AId) const
{
    const QString branchTag = IXMLConfig_branchType::TagName();
    const QString subTag = IXMLConfig_subbranchType::TagName();
    // Sub-branches are searched across all branches, so their ids should be unique in the whole
    // document: if branches 1 and 3 both hold a sub-branch 5, the one in the earlier branch is
    // returned.
    for (QDomElement b = FLPC_ConfigNode.Element().firstChildElement(branchTag); !b.isNull();
         b = b.nextSiblingElement(branchTag)) {
        for (QDomElement e = b.firstChildElement(subTag); !e.isNull(); e = e.nextSiblingElement(subTag)) {
            const IXMLConfig_subbranchType subBranch(e);
            if (subBranch.Id() == AId)
                return subBranch;
        }
    }
    return {};
}

QDomElement TBaseLPCParameters::ParentElement(int AParentId, TLPCParentKind AParentKind, QString *AParentName) const
{
    // Starts as none, so an unknown kind passes both tests and yields a null element. The common
    // base type is enough, as only the name and the element are needed.
    TXMLConfigItemsNode parent;
    if (AParentKind == lpkBranch)
        parent = FindBranch(AParentId);
    else if (AParentKind == lpkSubBranch)
        parent = FindSubBranch(AParentId);
    // Written without a parent too, so the caller does not keep a name from an earlier call.
    if (AParentName)
        *AParentName = parent ? parent.Name() : QString();
    return parent.Element();
}

IXMLParam_booleanTypeList TBaseLPCParameters::GetBooleanParams(int AParentId, TLPCParentKind AParentKind,
                                                               QString &AParentName) const
{
    // One look-up serves both results: ParentElement fills the name while it finds the element the
    // list is built on. The three getters below follow the same pattern.
    return IXMLParam_booleanTypeList(ParentElement(AParentId, AParentKind, &AParentName));
}

IXMLParam_integerTypeList TBaseLPCParameters::GetIntegerParams(int AParentId, TLPCParentKind AParentKind,
                                                               QString &AParentName) const
{
    return IXMLParam_integerTypeList(ParentElement(AParentId, AParentKind, &AParentName));
}

IXMLParam_stringTypeList TBaseLPCParameters::GetStringParams(int AParentId, TLPCParentKind AParentKind,
                                                             QString &AParentName) const
{
    return IXMLParam_stringTypeList(ParentElement(AParentId, AParentKind, &AParentName));
}

IXMLParam_datetimeTypeList TBaseLPCParameters::GetDateTimeParams(int AParentId, TLPCParentKind AParentKind,
                                                                 QString &AParentName) const
{
    return IXMLParam_datetimeTypeList(ParentElement(AParentId, AParentKind, &AParentName));
}
