// The grid list's searching: the search box (a server search followed by stepping through the
// hits), the column search of report lists and the alphabet bar.
#include "ui/lists/FrameGridWithSearch.h"

#include "core/app/MainDM.h"
#include "core/util/UserMessages.h"
#include "platform/exceptions/Exceptions.h"
#include "platform/strings/StrUtils.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/models/DataSetModel.h"

#include <QHeaderView>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScopeGuard>
#include <QToolButton>

namespace {

const QString SearchHint = QStringLiteral("Wyszukaj...");

// These kinds are compared as doubles in SearchFilterRecord and matched as text with two decimals;
// the other kinds go by their text or as whole numbers.
bool IsFloatKind(TFieldType aType)
{
    return aType == TFieldType::ftFloat || aType == TFieldType::ftFMTBcd || aType == TFieldType::ftCurrency ||
           aType == TFieldType::ftBCD;
}

// Looks at the first character only. Callers then take that character as the operator and the rest
// of the text as the operand.
bool IsComparison(const QString &aText)
{
    return aText.startsWith(u'<') || aText.startsWith(u'=') || aText.startsWith(u'>');
}

// The operand of a comparison with a float column, written with a comma or a point.
double FloatOperand(const QString &aText)
{
    bool ok = false;
    const double value = QString(aText).trimmed().replace(u',', u'.').toDouble(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' nie jest poprawną liczbą").arg(aText));
    return value;
}

// Whatever is neither "=" nor "<" counts as ">", so the text must have passed IsComparison before
// its first character is handed over.
template <class T> bool Compare(QChar aOperator, const T &aValue, const T &aOperand)
{
    if (aOperator == u'=')
        return aValue == aOperand;
    if (aOperator == u'<')
        return aValue < aOperand;
    return aValue > aOperand;
}

// The alphabet bar's captions after "*": tags 1 to 35.
const QStringList &AlphabetCaptions()
{
    // The position in this list plus one is the button's tag: "a" gets 1 and "ż" gets 35.
    // GetFilterBarExpr checks against that range, so a letter added here needs the range changed
    // there.
    static const QStringList captions =
        QStringLiteral("a ą b c ć d e ę f g h i j k l ł m n ń o ó p q r s ś t u v w x y z ź ż").split(u' ');
    return captions;
}

} // namespace

// Search

void TframeGridWithSearch::ConnectSearch()
{
    // Enter in the box and the button run the same slot, so both count as one more press when
    // stepping through hits.
    connect(edtSearch, &QLineEdit::returnPressed, this, &TframeGridWithSearch::bitbtnSearchClick);
    connect(bitbtnSearch, &QToolButton::clicked, this, &TframeGridWithSearch::bitbtnSearchClick);
    connect(btnSearchHelp, &QToolButton::clicked, this, &TframeGridWithSearch::btnSearchHelpClick);
}

QToolButton *TframeGridWithSearch::SearchButton() const
{
    return bitbtnSearch;
}

// Starts a new search from the current row: with FFirstLook set, FindNext tests that row before
// moving on, and the cleared bookmark keeps it from being taken for a row already tested.
void TframeGridWithSearch::SetSearchText(const QString &aText)
{
    edtSearch->setText(QString(aText).replace(u'|', u' '));
    FFirstLook = true;
    FDBSearchBookmark = TBookmark();
}

QString TframeGridWithSearch::SearchText() const
{
    return edtSearch->text();
}

// Picks one of three ways to search: by column for report lists, the host's own search if it set
// one, else the server search with stepping. SearchDone is emitted after each of them, even if
// SearchInColumn gave up for want of a column.
void TframeGridWithSearch::bitbtnSearchClick()
{
    // Cleared before the choice because only SearchInColumn fills it again; an old column
    // condition would otherwise outlive its search.
    FilterPagination.clear();
    if (ReportData)
        SearchInColumn();
    else if (CustomSearch)
        CustomSearch(bitbtnSearch);
    else
        SearchAndFind();
    Q_EMIT SearchDone();
}

void TframeGridWithSearch::btnSearchHelpClick()
{
    UserMessages().ShowInformation(
        QStringLiteral("Szukanie we wskazanej kolumnie.\r\nWYBÓR KOLUMNY:\r\n- kliknąć w dowolne pole z danymi.\r\n"
                       "DODATKOWE OPCJE:\r\n- szukanie dokładne: wartość poprzedzona znakiem \"=\"\r\n"
                       "- szukanie wartości mniejszych: wartość poprzedzona znakiem \"<\"\r\n"
                       "- szukanie wartości większych: wartość poprzedzona znakiem \">\""));
}

// Before the grid has a current cell its first shown column stands selected.
void TframeGridWithSearch::SetDefauldSearchColumnName()
{
    // Columns can be dragged about, so the header is walked in visual order and each position
    // turned into its logical index, which is what names a column in the model. With all columns
    // hidden the result stays -1.
    int column = dbgChoice->SelectedColumn();
    const QHeaderView *header = dbgChoice->horizontalHeader();
    for (int visual = 0; column < 0 && visual < header->count(); ++visual)
        if (!header->isSectionHidden(header->logicalIndex(visual)))
            column = header->logicalIndex(visual);
    SetSearchLabelForColumn(column);
}

// Narrows the list to rows whose selected column fits the text. With paging the condition goes to
// the host as text in FilterPagination; without it, the rows already loaded are filtered one by
// one by SearchFilterRecord.
void TframeGridWithSearch::SearchInColumn()
{
    const int column = dbgChoice->SelectedColumn();
    if (column < 0) {
        UserMessages().ShowError(QStringLiteral("Nie wybrano kolumny !"));
        return;
    }
    if (!FDataSet)
        return;
    // Remembered for SearchFilterRecord, which runs later, once for each row the data set tests.
    fSearchColumn = column;
    const TField *field = Model().ColumnField(column);
    const QString text = Trim(edtSearch->text());
    FDataSet->DisableControls();
    // Balances DisableControls on every way out, the return after paging and an exception from a
    // host's callback included.
    const auto resume = qScopeGuard([this] {
        if (FDataSet)
            FDataSet->EnableControls();
    });
    // The previous filter is dropped first, so that switching it on below tests all rows against
    // the new text.
    FDataSet->SetFiltered(false);
    if (PaginationInUse) {
        // For a column Name, the text "<5" gives (Name<'5') and "abc" gives (Name like N'%abc%').
        // An empty text leaves FilterPagination empty, which asks for all rows.
        if (!text.isEmpty() && field) {
            const QString name = field->FieldName();
            FilterPagination = u'(' +
                               (IsComparison(text) ? name + text.at(0) + QuotedStr(text.mid(1))
                                                   : name + QStringLiteral(" like N") + QuotedStr(u'%' + text + u'%')) +
                               u')';
        }
        if (CustomSearch)
            CustomSearch(bitbtnSearch);
        if (CustomFilter)
            CustomFilter(nullptr, nullptr);
        return;
    }
    // A handler already set is kept. Ours reads the search box and fSearchColumn on each call, so
    // one handler serves later searches as well.
    if (!FDataSet->OnFilterRecord())
        FDataSet->SetOnFilterRecord([this](TClientDataSet &, bool &aAccept) { aAccept = SearchFilterRecord(); });
    try {
        FDataSet->SetFiltered(true);
    } catch (const Exception &error) {
        // A text the column cannot be compared with leaves the list unfiltered.
        FDataSet->SetOnFilterRecord(nullptr);
        FDataSet->SetFiltered(false);
        UserMessages().ShowError(error.Message());
    }
}

// Decides on one row: an empty text accepts it, plain text has to occur in the value regardless of
// case, and a leading operator compares. Without a column to look in, the row is accepted.
bool TframeGridWithSearch::SearchFilterRecord() const
{
    // The column chosen when the search ran: narrowing the rows may move the grid's current cell.
    const TField *field = fSearchColumn < 0 ? nullptr : Model().ColumnField(fSearchColumn);
    if (!field)
        return true;
    const QString s = edtSearch->text().toUpper();
    const bool floatKind = IsFloatKind(field->DataType());
    // 12.5 becomes "12.50", so typing "2.5" finds it. A null number becomes an empty text, which
    // no plain search matches.
    const QString v = floatKind ? (field->IsNull() ? QString() : QString::number(field->AsFloat(), 'f', 2))
                                : Trim(field->AsString().toUpper());
    if (s.isEmpty())
        return true;
    if (!IsComparison(s))
        return v.contains(s);
    const QChar op = s.at(0);
    const QString operand = s.mid(1);
    // Comparisons use the full value, not its two-decimal text, and count null as 0, so "<5"
    // accepts a row without a number.
    if (floatKind)
        return Compare(op, field->IsNull() ? 0.0 : field->AsFloat(), FloatOperand(operand));
    // Two whole numbers are compared as numbers: 10 is greater than 9, while as texts "10" would
    // come before "9".
    bool valueWhole = false;
    bool operandWhole = false;
    const qint64 value = v.toLongLong(&valueWhole);
    const qint64 number = operand.toLongLong(&operandWhole);
    if (valueWhole && operandWhole)
        return Compare(op, value, number);
    // localeAwareCompare gives a negative, zero or positive number, so applying the operator to it
    // and 0 orders the texts themselves.
    return Compare(op, QString::localeAwareCompare(v, operand), 0);
}

// Queries the server if the data set takes a search text, then moves to the next hit. The sort
// column and direction are saved before the reopening and put back at the end, and the alphabet
// bar is released, since the search text now decides the rows.
void TframeGridWithSearch::SearchAndFind()
{
    const int sortColumn = lastsortcolumn;
    const bool sortDesc = sortColumn < 0 ? true : FSortedDesc;
    lastsortcolumn = -1;
    const bool wasOpen = HasData();
    // A data set with a search parameter is searched by the server first; the hits then come
    // one by one from the rows it sends.
    if (FDataSet && dmMain() && FDataSet->Params().FindParam(QStringLiteral("@Search"))) {
        dmMain()->DataSetClose(FDataSet);
        TdmMain::SetParamSearch(FDataSet, edtSearch->text());
        (void)dmMain()->DataSetOpen(FDataSet, QString(), true);
    }
    ReleaseAlphaButtons();
    UserMessages().SetBusy(true);
    {
        // Ends the busy state when this block is left, also when FindNext throws.
        const auto idle = qScopeGuard([] { UserMessages().SetBusy(false); });
        if (HasData()) {
            // Marks where FindNext's round trip ends. It is taken only while no valid mark exists,
            // so repeated presses keep the same end point.
            if (!FDataSet->IsEmpty() && !FDBBookmark.IsValid())
                FDBBookmark = FDataSet->GetBookmark();
            // The hint text itself counts as no search, just as an empty box does.
            const QString text = Trim(edtSearch->text());
            if (!text.isEmpty() && text.toLower() != SearchHint.toLower())
                FindNext();
        }
    }
    if (!tviewFilter->isHidden() && tviewFilter->topLevelItemCount() > 0)
        tviewFilter->setCurrentItem(tviewFilter->topLevelItem(0), 0,
                                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    if (AfterSearch)
        AfterSearch(bitbtnSearch);
    // Columns are fitted only when this search opened the data; later searches leave the user's
    // widths alone.
    if (!wasOpen)
        AutosizeGridColumns();
    if (sortColumn >= 0) {
        InitColDesc(sortColumn, sortDesc);
        FSortedDesc = sortDesc;
        // The field's tag carries the sort mark: 1 for descending, 2 for ascending.
        if (TField *field = Model().ColumnField(sortColumn))
            field->SetTag(sortDesc ? 1 : 2);
        Model().SortMarksChanged();
    }
}

// Walks the rows in a circle until one contains the text in its joined column texts, and leaves
// the cursor there. With rows A, B, C, the end mark on A and a hit in B, the first press tests A
// and stops on B; the next press tests C, then A, and ends.
void TframeGridWithSearch::FindNext()
{
    TClientDataSet &dataSet = *FDataSet;
    if (dataSet.IsEmpty())
        return;
    const auto nextWrapping = [&dataSet] {
        dataSet.Next();
        if (dataSet.Eof())
            dataSet.First();
    };
    const QString wanted = edtSearch->text().toLower();
    const TClientDataSet::TDataSetNotifyEvent afterScroll = dataSet.AfterScroll();
    // The host's scroll handler is taken off during the walk, so it doesn't run for each row
    // passed, and is called once at the end for the row reached.
    dataSet.SetAfterScroll(nullptr);
    dataSet.DisableControls();
    bool hit = false;
    do {
        // On a first look the current row is tested before moving. Afterwards the cursor stands on
        // the last hit, so it must move first or the same row would be found again.
        if (!FFirstLook)
            nextWrapping();
        const TBookmark current = dataSet.GetBookmark();
        // A row equal to the last one tested is skipped, so a list with a single row doesn't
        // report the same hit over and over.
        if (!(current == FDBSearchBookmark)) {
            FDBSearchBookmark = current;
            QString joined;
            for (int column = 0; column < Model().columnCount(); ++column)
                if (Model().ColumnField(column))
                    joined += Model().DisplayText(dataSet.RecNo() - 1, column);
            if (joined.toLower().contains(wanted)) {
                hit = true;
                break;
            }
        }
        if (FFirstLook)
            nextWrapping();
    } while (!(dataSet.GetBookmark() == FDBBookmark));
    if (hit)
        FFirstLook = false;
    dataSet.EnableControls();
    dataSet.SetAfterScroll(afterScroll);
    if (afterScroll)
        afterScroll(dataSet);
}

// Searches for the code as if typed, then narrows the rows to the place. False means only that the
// code was empty; true doesn't promise a row was found.
bool TframeGridWithSearch::SearchZipCode(const QString &zipCode, const QString &Place)
{
    if (Trim(zipCode).isEmpty())
        return false;
    edtSearch->setText(zipCode);
    bitbtnSearchClick();
    if (!FDataSet)
        return true;
    if (Trim(Place).isEmpty()) {
        FDataSet->SetFiltered(false);
    } else {
        FDataSet->SetFilter(QStringLiteral("upper(name) like upper(N") + QuotedStr(u'%' + Place + u'%') + u')');
        if (!PaginationInUse)
            FDataSet->SetFiltered(true);
        // If no row fits the place, the filter is lifted so that the rows found for the code show
        // again.
        if (!FDataSet->Active() || FDataSet->IsEmpty())
            FDataSet->SetFiltered(false);
    }
    return true;
}

// The alphabet bar

void TframeGridWithSearch::BuildAlphaBar()
{
    auto *layout = new QHBoxLayout(tbAlpha);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    QStringList captions{QStringLiteral("*")};
    captions << AlphabetCaptions();
    // Buttons are appended in tag order, so the index in fAlphaButtons equals the tag: 0 is "*", 1
    // is "a". Other methods use index 1 as the default.
    for (int tag = 0; tag < captions.size(); ++tag) {
        auto *button = new QToolButton(tbAlpha);
        button->setObjectName(QStringLiteral("toolbtn") + captions.at(tag));
        button->setText(captions.at(tag));
        button->setCheckable(true);
        button->setAutoExclusive(true);
        button->setProperty("Tag", tag);
        connect(button, &QToolButton::clicked, this, [this, button] { AlphaButtonClick(button); });
        layout->addWidget(button);
        fAlphaButtons.append(button);
    }
    fAlphaButtons.at(1)->setChecked(true);
}

QString TframeGridWithSearch::AlphaFilter() const
{
    if (tbAlpha->isHidden())
        return QString();
    for (QToolButton *button : fAlphaButtons)
        if (button->isChecked())
            return GetFilterBarExpr(button);
    return QString();
}

// The "a" button gives "a%" and "*" gives "%", which matches everything. A null sender or one
// without a number in "Tag" gives an empty text.
QString TframeGridWithSearch::GetFilterBarExpr(const QObject *Sender) const
{
    bool ok = false;
    const int tag = Sender ? Sender->property("Tag").toInt(&ok) : -1;
    if (!ok)
        return QString();
    const auto *button = qobject_cast<const QToolButton *>(Sender);
    return tag >= 1 && tag <= 35 && button ? button->text() + u'%' : QStringLiteral("%");
}

QToolButton *TframeGridWithSearch::GetToolBtnAlpha(const QString &AAlphaFilterStart) const
{
    const QString name = QStringLiteral("toolbtn") + AAlphaFilterStart;
    for (QToolButton *button : fAlphaButtons)
        if (button->objectName().compare(name, Qt::CaseInsensitive) == 0)
            return button;
    return fAlphaButtons.at(1);
}

void TframeGridWithSearch::ReleaseAlphaButtons()
{
    if (tbAlpha->isHidden())
        return;
    for (QToolButton *button : fAlphaButtons)
        if (button->isChecked()) {
            // Qt doesn't let the checked button of an auto-exclusive group be unchecked, so
            // exclusivity is lifted for a moment. With no button checked, AlphaFilter returns an
            // empty text.
            button->setAutoExclusive(false);
            button->setChecked(false);
            button->setAutoExclusive(true);
            return;
        }
}

// Shows the rows of the record's first letter and then selects the record by ID. "Łódź" picks "ł";
// a start matching no caption falls back to "a". An ID of 0 does nothing.
void TframeGridWithSearch::ClickFilterButton(int aID, const QString &aStartString)
{
    if (aID == 0)
        return;
    if (!tbAlpha->isHidden()) {
        const QString start = aStartString.toLower();
        QToolButton *last = nullptr;
        for (QToolButton *button : fAlphaButtons) {
            const QString caption = button->text().toLower();
            if (start.left(caption.size()) == caption)
                last = button;
        }
        if (!last)
            last = fAlphaButtons.at(1);
        last->setChecked(true);
        // click runs AlphaButtonClick at once, so the rows are loaded before Locate looks for the
        // ID below.
        last->click();
    }
    if (HasData())
        FDataSet->Locate(QStringLiteral("ID"), Variant(aID));
}

// A host's own alphabet filter replaces the whole reaction. Otherwise the list goes back to
// OryginalDataSet, reopened with the button's pattern, and the search box is emptied because its
// text no longer describes the rows shown.
void TframeGridWithSearch::AlphaButtonClick(QToolButton *aButton)
{
    if (CustomAlphaFilter) {
        CustomAlphaFilter(aButton);
        return;
    }
    UserMessages().SetBusy(true);
    const auto idle = qScopeGuard([] { UserMessages().SetBusy(false); });
    Close();
    SetDataSet(OryginalDataSet);
    edtSearch->clear();
    if (TdmMain *module = dmMain(); module && FDataSet)
        (void)module->DBOpenCustomSQL(FDataSet, GetFilterBarExpr(aButton));
    AutosizeGridColumns();
}
