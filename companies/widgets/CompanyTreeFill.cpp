/*
 * Turns column texts into column descriptions and builds the company tree from a data set with
 * them. CompanyColumns parses a mode's texts, and its result decides which fields are read and in
 * what order a row's cells stand. FillCompanyTree collects the top-level rows first, hangs the
 * branches on them in two passes, and then moves the finished rows into the model, parents before
 * children. While it works, one vector owns the nodes; the id map and the child lists only point
 * at them.
 */
#include "companies/widgets/CompanyTreeFill.h"

#include "platform/dataset/DataSet.h"

#include <QHash>
#include <QLoggingCategory>

#include <vector>

Q_LOGGING_CATEGORY(lcCompanyTree, "tessaria.companies.tree")

namespace {

// Trailing segments may be left out of a column text, so an index past the end reads as an empty
// segment.
QString CompanyColumnSegment(const QStringList &aSegments, int aIndex)
{
    return aIndex < aSegments.size() ? aSegments.at(aIndex) : QString();
}

// The columns each tree row reads, looked up once.
struct TCompanyTreeFields
{
    const TField *Id = nullptr;
    const TField *Parent = nullptr;
    const TField *Master = nullptr;
    const TField *Deleted = nullptr;
    const TField *Hierarchy = nullptr;
    const TField *Country = nullptr;
    const TField *Province = nullptr;
    const TField *District = nullptr;
    const TField *Start = nullptr;
    const TField *End = nullptr;
    const TField *Taxi = nullptr;
    const TField *Gov = nullptr;
    const TField *SuspendedFrom = nullptr;
    const TField *SuspendedTo = nullptr;
    // Parallel to the column descriptions: entry i is the field of column i, or null when the data
    // set has no such field.
    std::vector<const TField *> Columns;
};

// A missing column, a null and a text that is no integer all give 0, so 0 stands for "no id" in
// the rows.
int CompanyFieldInteger(const TField *aField)
{
    if (!aField || aField->IsNull())
        return 0;
    bool ok = false;
    const int value = aField->AsString().toInt(&ok);
    return ok ? value : 0;
}

// 0.0 means "no date"; the suspension test in FillCompanyTree relies on that.
double CompanyFieldDate(const TField *aField)
{
    return aField && !aField->IsNull() ? aField->AsDateTime().Value() : 0.0;
}

std::unique_ptr<TUserNodeData> CompanyTreeRow(const TCompanyTreeFields &aFields, const TArrayOfColumnInfo &aColumns,
                                              bool aChild)
{
    auto row = std::make_unique<TUserNodeData>(CompanyFieldInteger(aFields.Id));
    row->Parent_ID = CompanyFieldInteger(aFields.Parent);
    // Rows with a master company are skipped before this is called, so there is no id to carry
    // over.
    row->Master_ID = 0;
    row->CompanyHierarchy_ID = CompanyFieldInteger(aFields.Hierarchy);
    row->SetDeleted(aFields.Deleted && !aFields.Deleted->IsNull() && aFields.Deleted->AsBoolean());
    row->Data.reserve(aColumns.size());
    for (qsizetype i = 0; i < aColumns.size(); ++i) {
        // A missing or null field still adds an empty cell below; leaving it out would shift the
        // later cells under the wrong columns.
        const TField *field = aFields.Columns.at(static_cast<size_t>(i));
        QString text = field && !field->IsNull() ? field->AsString() : QString();
        // Only text columns have their line breaks turned into spaces; the numeric sort types keep
        // the text as it came.
        if (aColumns.at(i).SortType == 0)
            text.replace(QLatin1Char('\n'), QLatin1Char(' '));
        // A branch's empty numbers come as 0.
        if (aChild && text == QLatin1String("0"))
            text.clear();
        row->Data.append(text);
    }
    return row;
}

// A node being built, before it goes into the model.
struct TCompanyTreeNode
{
    // Empty once the row has been moved into the model; the node itself is still needed then for
    // its Children.
    std::unique_ptr<TUserNodeData> Row;
    std::vector<TCompanyTreeNode *> Children;
};

// Appends all children of one node in a single call, then descends into each. The index of a child
// exists only after that call, and row i is child i because the model was emptied before the fill.
// The recursion ends because a branch is only ever hung on a node already placed, so no cycle can
// form.
void AppendCompanyChildren(TTreeModel &aModel, const QModelIndex &aIndex, TCompanyTreeNode &aNode)
{
    if (aNode.Children.empty())
        return;
    TTreeNodeDataList rows;
    rows.reserve(aNode.Children.size());
    for (TCompanyTreeNode *child : aNode.Children)
        rows.push_back(std::move(child->Row));
    aModel.AppendChildren(aIndex, std::move(rows));
    for (int i = 0; i < static_cast<int>(aNode.Children.size()); ++i)
        AppendCompanyChildren(aModel, aModel.index(i, 0, aIndex), *aNode.Children.at(static_cast<size_t>(i)));
}

} // namespace

// Splits at the first "=" and then at each "|". "INumber=Numer|75||R||I" gives width 75, an empty
// format, right alignment, no sorting and sort type 1; "NIP=NIP" gives width 100, left alignment,
// no sorting and sort type 0. A text without "=" is taken whole as the field name, with an empty
// caption.
TColumnInfo CompanyColumnInfo(const QString &aSpec)
{
    TColumnInfo info;
    const qsizetype equals = aSpec.indexOf(QLatin1Char('='));
    info.FieldName = equals < 0 ? aSpec : aSpec.left(equals);
    const QStringList segments = (equals < 0 ? QString() : aSpec.mid(equals + 1)).split(QLatin1Char('|'));
    info.Caption = segments.value(0);
    bool ok = false;
    const int width = CompanyColumnSegment(segments, 1).toInt(&ok);
    info.Width = ok ? width : 100;
    info.Format = CompanyColumnSegment(segments, 2);
    const QString alignment = CompanyColumnSegment(segments, 3);
    info.Alignment = alignment.startsWith(QLatin1Char('R'))   ? Qt::AlignRight
                     : alignment.startsWith(QLatin1Char('C')) ? Qt::AlignHCenter
                                                              : Qt::AlignLeft;
    const QString sorted = CompanyColumnSegment(segments, 4);
    // 1 and 2 are passed on as sort flags; any other start, or no segment, leaves the column
    // unsorted.
    info.Sorted = sorted.startsWith(QLatin1Char('1')) ? 1 : sorted.startsWith(QLatin1Char('2')) ? 2 : 0;
    const QString sortType = CompanyColumnSegment(segments, 5);
    // These numbers are the ones CompareCompanyTexts takes: 1 for integers, 2 for floating point,
    // 0 for text.
    info.SortType = sortType.startsWith(QLatin1Char('I')) ? 1 : sortType.startsWith(QLatin1Char('F')) ? 2 : 0;
    info.Hide = false;
    return info;
}

TArrayOfColumnInfo CompanyColumns(const QStringList &aSpecs)
{
    TArrayOfColumnInfo columns;
    bool sortTaken = false;
    for (const QString &spec : aSpecs) {
        TColumnInfo info = CompanyColumnInfo(spec);
        const qsizetype equals = spec.indexOf(QLatin1Char('='));
        // Any non-empty sort segment counts, even one that CompanyColumnInfo reads as unsorted:
        // after a "0" the later columns are still cleared.
        const bool hasSortSegment =
            equals >= 0 && !CompanyColumnSegment(spec.mid(equals + 1).split(QLatin1Char('|')), 4).isEmpty();
        if (sortTaken)
            info.Sorted = 0;
        // Updated after the check above, so the column that claims the sort keeps its own flag and
        // only those behind it lose theirs.
        sortTaken = sortTaken || hasSortSegment;
        columns.append(info);
    }
    return columns;
}

// Types 10, 11 and 14 share one list, 19 has its own, and every other number, 0 included, falls
// through to the last list. The part before "=" must match a field of the data set, otherwise the
// column stays blank.
QStringList CompanyTypeColumnSpecs(int aType)
{
    if (aType == 10 || aType == 11 || aType == 14) {
        QStringList specs{QStringLiteral("Place=Miejscowość|200"),
                          QStringLiteral("Name=Nazwa|250||L|1"),
                          QStringLiteral("NIP=NIP"),
                          QStringLiteral("pesel=PESEL"),
                          QStringLiteral("DocumentNumber=Numer ewid."),
                          QStringLiteral("Phone1=Telefon 1"),
                          QStringLiteral("Phone2=Telefon 2"),
                          QStringLiteral("Fax=Faks"),
                          QStringLiteral("INumber=Numer|75||R||I"),
                          QStringLiteral("DocNumberStartDate=Dodanie do ewid."),
                          QStringLiteral("DocNumberEndDate=Skreślenie z ewid."),
                          QStringLiteral("SuspendedDateFrom=Zawieszenie od"),
                          QStringLiteral("SuspendedDateTo=Zawieszenie do")};
        // Added at the end, so the shared columns keep the same positions for all three types.
        if (aType == 11)
            specs.append(QStringLiteral("SKPAddress=Adres stacji kontroli"));
        return specs;
    }
    if (aType == 19)
        return {QStringLiteral("Name=Nazwa|250||L|1"),
                QStringLiteral("NIP=NIP"),
                QStringLiteral("ShortName=Opis skrócony|300"),
                QStringLiteral("EMail=e-mail|200"),
                QStringLiteral("WWWAddress=strona www|400"),
                QStringLiteral("ZipCode=Kod pocztowy|20"),
                QStringLiteral("Place=Miejscowość|200"),
                QStringLiteral("Street=Adres|200"),
                QStringLiteral("Phone1=Telefon 1"),
                QStringLiteral("Phone2=Telefon 2")};
    return {QStringLiteral("Place=Miejscowość|200"),
            QStringLiteral("ZipCode=Kod pocztowy|20"),
            QStringLiteral("Street=Adres|200"),
            QStringLiteral("AddressDescrptionType2=Nazwa w adr. koresp."),
            QStringLiteral("Name=Nazwa|250||L|1"),
            QStringLiteral("NIP=NIP"),
            QStringLiteral("pesel=PESEL"),
            QStringLiteral("DocumentNumber=Kod firmy"),
            QStringLiteral("Phone1=Telefon 1"),
            QStringLiteral("Phone2=Telefon 2"),
            QStringLiteral("Fax=Faks"),
            QStringLiteral("KRS=KRS/EDG"),
            QStringLiteral("INumber=Numer|75||R||I"),
            QStringLiteral("MaxDate=Ważność zabezp. fin. (art.7 WE 1071)")};
}

QStringList GovOfficeColumnSpecs()
{
    return {QStringLiteral("Place=Miejscowość|200||L|1"),
            QStringLiteral("Name=Nazwa|250"),
            QStringLiteral("CompanyType=Zakres terytorialny"),
            QStringLiteral("DocumentNumber=Kod firmy"),
            QStringLiteral("Phone1=Telefon 1"),
            QStringLiteral("Phone2=Telefon 2"),
            QStringLiteral("Fax=Faks"),
            QStringLiteral("CompanyHierarchy=Hierarchia")};
}

QStringList OfficeType2ColumnSpecs()
{
    return {QStringLiteral("Place=Miejscowość|200"),
            QStringLiteral("Name=Nazwa|250||L|1"),
            QStringLiteral("ShortName=Nazwa skrócona"),
            QStringLiteral("DocumentNumber=Kod firmy"),
            QStringLiteral("NIP=NIP"),
            QStringLiteral("pesel=PESEL"),
            QStringLiteral("Phone1=Telefon 1"),
            QStringLiteral("Phone2=Telefon 2"),
            QStringLiteral("Fax=Faks"),
            QStringLiteral("INumber=Numer firmy|75||R||I"),
            QStringLiteral("CompanyHierarchy=Hierarchia")};
}

QStringList AnotherCompanyColumnSpecs()
{
    return {QStringLiteral("Place=Miejscowość|200"),
            QStringLiteral("Name=Nazwa|250||L|1"),
            QStringLiteral("Nip=NIP"),
            QStringLiteral("pesel=PESEL"),
            QStringLiteral("CompanyType=Typ"),
            QStringLiteral("DocumentNumber=Kod firmy"),
            QStringLiteral("Phone1=Telefon 1"),
            QStringLiteral("Phone2=Telefon 2"),
            QStringLiteral("Fax=Faks"),
            QStringLiteral("INumber=Numer|75||R||I")};
}

// OSKColumnSpecs and ParkingColumnSpecs change this list by position, so moving, adding or
// removing an entry here means adjusting their indexes too.
QStringList DiagnosticColumnSpecs()
{
    return {QStringLiteral("Place=Miejscowość|200"),
            QStringLiteral("Name=Nazwa|250||L|1"),
            QStringLiteral("Nip=NIP"),
            QStringLiteral("pesel=PESEL"),
            QStringLiteral("DocumentNumber=Kod firmy"),
            QStringLiteral("Phone1=Telefon 1"),
            QStringLiteral("Phone2=Telefon 2"),
            QStringLiteral("Fax=Faks"),
            QStringLiteral("INumber=Numer|75||R||I")};
}

QStringList OSKColumnSpecs()
{
    QStringList specs = DiagnosticColumnSpecs();
    // Index 4 is the DocumentNumber entry of the diagnostic list; only its caption changes.
    specs[4] = QStringLiteral("DocumentNumber=Numer ewid.");
    specs.insert(5, QStringLiteral("DocNumberEndDate=Skreślenie z ewid."));
    // Inserted at the same index as the end date, which pushes that one back: the order becomes
    // DocumentNumber, start date, end date, Phone1.
    specs.insert(5, QStringLiteral("DocNumberStartDate=Dodanie do ewid."));
    return specs;
}

QStringList ParkingColumnSpecs()
{
    QStringList specs = DiagnosticColumnSpecs();
    // Index 2 is the "Nip" entry; the field name is spelled differently here while the caption
    // stays.
    specs[2] = QStringLiteral("NIP=NIP");
    return specs;
}

TCompanyTreeFill FillCompanyTree(TTreeModel &aModel, TClientDataSet &aData, const TArrayOfColumnInfo &aColumns,
                                 TDateTime aNow)
{
    TCompanyTreeFill result;
    // Emptied before the check below, so an inactive data set leaves an empty model and zero
    // counts instead of the previous tree.
    aModel.Clear();
    if (!aData.Active())
        return result;
    TCompanyTreeFields fields;
    fields.Id = aData.FindField(QStringLiteral("ID"));
    fields.Parent = aData.FindField(QStringLiteral("Parent_ID"));
    fields.Master = aData.FindField(QStringLiteral("CompanyMaster_ID"));
    fields.Deleted = aData.FindField(QStringLiteral("Deleted"));
    fields.Hierarchy = aData.FindField(QStringLiteral("CompanyHierarchy_ID"));
    fields.Country = aData.FindField(QStringLiteral("COUNTRY_ID"));
    fields.Province = aData.FindField(QStringLiteral("PROVINCE_ID"));
    fields.District = aData.FindField(QStringLiteral("DISTRICT_ID"));
    fields.Start = aData.FindField(QStringLiteral("DocNumberStartDate"));
    fields.End = aData.FindField(QStringLiteral("DocNumberEndDate"));
    fields.Taxi = aData.FindField(QStringLiteral("Taxi"));
    fields.Gov = aData.FindField(QStringLiteral("CompanyReg_ID"));
    fields.SuspendedFrom = aData.FindField(QStringLiteral("SuspendedDateFrom"));
    fields.SuspendedTo = aData.FindField(QStringLiteral("SuspendedDateTo"));
    for (const TColumnInfo &column : aColumns)
        fields.Columns.push_back(aData.FindField(column.FieldName));
    // A column the data set lacks counts as null: without "Parent_ID", for instance, every row
    // without a master company becomes a top-level one.
    const auto isNull = [](const TField *aField) { return !aField || aField->IsNull(); };

    std::vector<std::unique_ptr<TCompanyTreeNode>> nodes;
    std::vector<TCompanyTreeNode *> topLevel;
    QHash<int, TCompanyTreeNode *> byId;
    std::vector<int> branchRecords;
    const double now = aNow.Value();
    for (aData.First(); !aData.Eof(); aData.Next()) {
        // Rows tied to a master company are never shown.
        if (!isNull(fields.Master))
            continue;
        if (!isNull(fields.Parent)) {
            // Only the record number is kept, as the parent may come later in the data set; the
            // row is read again through SetRecNo.
            branchRecords.push_back(aData.RecNo());
            continue;
        }
        auto node = std::make_unique<TCompanyTreeNode>();
        node->Row = CompanyTreeRow(fields, aColumns, false);
        TUserNodeData &row = *node->Row;
        // From here to Suspended the values are set for top-level nodes only; branch nodes keep
        // what TUserNodeData starts with.
        row.COUNTRY_ID = CompanyFieldInteger(fields.Country);
        row.PROVINCE_ID = CompanyFieldInteger(fields.Province);
        row.DISTRICT_ID = CompanyFieldInteger(fields.District);
        row.StartDate = CompanyFieldDate(fields.Start);
        row.EndDate = CompanyFieldDate(fields.End);
        row.TAXI = fields.Taxi && !fields.Taxi->IsNull() && fields.Taxi->AsBoolean();
        row.Gov_ID = CompanyFieldInteger(fields.Gov);
        const double from = CompanyFieldDate(fields.SuspendedFrom);
        const double to = CompanyFieldDate(fields.SuspendedTo);
        // A missing start means not suspended, a missing end means open-ended, and both limits
        // count as suspended. With now = 150 and from = 100, to = 0 or 150 gives true and to = 120
        // gives false.
        row.Suspended = from > 0 && from <= now && (to >= now || to == 0);
        // The map holds the node's address, which stays valid when the owning vector grows, since
        // that moves only the unique_ptr.
        byId.insert(row.ID, node.get());
        topLevel.push_back(node.get());
        nodes.push_back(std::move(node));
    }
    std::vector<int> pending = branchRecords;
    // All top-level nodes are known by now, so the second pass serves only branches of branches.
    // With 10 at the top and the records 30 (parent 20) and 20 (parent 10) in that order, the
    // first pass places 20 and leaves 30; the second hangs 30 under 20.
    for (const bool secondPass : {false, true}) {
        std::vector<int> left;
        for (const int recNo : pending) {
            aData.SetRecNo(recNo);
            const int id = CompanyFieldInteger(fields.Id);
            // The first row with an id wins; a later branch row with the same id is dropped and
            // does not count as an orphan.
            if (byId.contains(id))
                continue;
            TCompanyTreeNode *parent = byId.value(CompanyFieldInteger(fields.Parent));
            if (!parent) {
                left.push_back(recNo);
                continue;
            }
            auto node = std::make_unique<TCompanyTreeNode>();
            node->Row = CompanyTreeRow(fields, aColumns, true);
            // The parent is itself a branch in this pass, so the row takes the id one level up: 30
            // under 20 under 10 gets Parent_ID 10. A row placed in the first pass keeps its own
            // value.
            if (secondPass)
                node->Row->Parent_ID = parent->Row->Parent_ID;
            byId.insert(id, node.get());
            parent->Children.push_back(node.get());
            nodes.push_back(std::move(node));
        }
        pending = std::move(left);
    }
    result.Orphans = static_cast<int>(pending.size());
    if (result.Orphans > 0)
        qCInfo(lcCompanyTree) << result.Orphans << "rows whose parent is not on the page are not shown";
    result.Nodes = static_cast<int>(byId.size());

    TTreeNodeDataList rows;
    rows.reserve(topLevel.size());
    // Only the rows move out; the nodes must live until the children are appended, because their
    // Children lists drive that step.
    for (TCompanyTreeNode *node : topLevel)
        rows.push_back(std::move(node->Row));
    aModel.AppendTopLevel(std::move(rows));
    for (int i = 0; i < static_cast<int>(topLevel.size()); ++i)
        AppendCompanyChildren(aModel, aModel.index(i, 0), *topLevel.at(static_cast<size_t>(i)));
    return result;
}

// Callers should test the sign only, as the text comparison may return values other than -1 and 1.
// By sort type 1 "12" comes after "9", by type 0 before it.
int CompareCompanyTexts(const QString &aLeft, const QString &aRight, int aSortType)
{
    if (aSortType == 1) {
        // A text that is no number becomes 0 and so sorts level with "0". The values are compared,
        // not subtracted, which rules out overflow.
        const qint64 left = aLeft.toLongLong();
        const qint64 right = aRight.toLongLong();
        return left < right ? -1 : left > right ? 1 : 0;
    }
    if (aSortType == 2) {
        const double left = aLeft.toDouble();
        const double right = aRight.toDouble();
        return left < right ? -1 : left > right ? 1 : 0;
    }
    return aLeft.compare(aRight, Qt::CaseInsensitive);
}
