/*
 * Shows a company's ticket cooperations in a table and lets the user add, view, edit and delete
 * them. Prepare hands over the company, and Refresh rebuilds the rows from its list. A row number
 * is also the index in that list, which holds because deleted entries are kept behind the live
 * ones; adding and deleting must preserve this order. Changes go straight into the company's list
 * and are reported through OnChanged; saving is left to others. The header and the cells are
 * painted by classes of their own.
 */
#include "companies/widgets/CompanyCooperationFrame.h"

#include "companies/model/Companies.h"
#include "companies/model/CompanyEntries.h"
#include "core/objects/ItemScreens.h"
#include "core/util/FormatSettings.h"
#include "core/util/UserMessages.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QLocale>
#include <QPainter>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace {

constexpr int CooperationCellMargin = 4;

// One table column: the caption as UTF-8 text and the starting width in pixels.
struct TCooperationColumn
{
    const char *Caption;
    int Width;
};

// The position here is the column number used in CooperationCellText and CooperationCellAlignment,
// so a new or moved column means changing all three together with ColumnCount. Too few entries
// would still compile and leave a null caption and zero width.
constexpr TCooperationColumn CooperationColumns[TframeCompanyCooperation::ColumnCount] = {
    {"Numer", 60},
    {"Nazwa firmy", 200},
    {"Data podpisania umowy", 75},
    {"Data rozwiązania umowy", 75},
    {"Typ prowizji", 70},
    {"Wartość prowizji", 60},
    {"Metoda rozliczania", 200},
    {"Akceptowane karty", 150},
    {"Dozwolona kontrola biletów", 70},
    {"Faktura bez podpisu", 70},
    {"Faktura bez podpisu od daty", 75},
};

// A missing date shows as an empty cell; the test comes first so that an empty value is not
// converted to a date.
QString CooperationDate(const Variant &aValue)
{
    return aValue.IsEmptyOrNull() ? QString() : DateToStr(aValue.AsDateTime());
}

QString CooperationYesNo(bool aValue)
{
    return aValue ? QStringLiteral("tak") : QStringLiteral("nie");
}

} // namespace

// Turns one property of the entry into the text of its column. An unknown column gives an empty
// text.
QString CooperationCellText(const TCompanyTicketExchange &aEntry, int aColumn)
{
    using E = TCompanyTicketExchange;
    switch (aColumn) {
    case 0:
        return QString::number(aEntry.GetIntegerProperty(E::intCooperatorINumber));
    case 1:
        return aEntry.GetStringProperty(E::strCooperatorName);
    case 2:
        return CooperationDate(aEntry.GetVariantProperty(E::varCooperationStartDate));
    case 3:
        return CooperationDate(aEntry.GetVariantProperty(E::varCooperationEndDate));
    case 4:
        return aEntry.GetStringProperty(E::strCommissionName);
    case 5: {
        // Hundredths of a percent or of the currency.
        const double value = aEntry.GetIntegerProperty(E::intCommissionValue) / 100.0;
        // Type 1 is shown in whole percent, with halves rounded up: 500 gives "5%" and 1250 gives
        // "13%". For other types 1250 gives "12.50", with the point replaced by the decimal sign
        // of the locale.
        if (aEntry.GetIntegerProperty(E::intCommissionTypeId) == 1)
            return QString::number(qRound64(value)) + QLatin1Char('%');
        return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLocale().decimalPoint());
    }
    case 6:
        return aEntry.GetStringProperty(E::strClearanceName);
    case 7:
        return aEntry.GetStringProperty(E::strCardAcceptName);
    case 8:
        return CooperationYesNo(aEntry.GetBooleanProperty(E::boolControlAllowed));
    case 9:
        return CooperationYesNo(aEntry.GetBooleanProperty(E::boolInvoiceWithoutSign));
    case 10:
        return CooperationDate(aEntry.GetVariantProperty(E::varInvoiceWithoutSignDate));
    default:
        return QString();
    }
}

// Numbers go to the right, dates and yes/no values to the centre, other text to the left. Both
// Refresh and the delegate use this, so the two agree.
Qt::Alignment CooperationCellAlignment(int aColumn)
{
    switch (aColumn) {
    case 0:
    case 5:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
    case 3:
    case 8:
    case 9:
    case 10:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// ---- header ----

TCooperationHeader::TCooperationHeader(QWidget *aParent) : QHeaderView(Qt::Horizontal, aParent)
{
    setSectionsClickable(false);
    setSectionResizeMode(QHeaderView::Interactive);
    setMinimumHeight(HeaderHeight);
}

// Keeps the width the base class works out and fixes the height, which leaves room for captions
// that wrap over several lines.
QSize TCooperationHeader::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(HeaderHeight);
    return size;
}

void TCooperationHeader::paintSection(QPainter *aPainter, const QRect &aRect, int aSection) const
{
    // The base class is not called, so the background, the lines and the caption are drawn here.
    // An empty rectangle has nothing to draw.
    if (!aRect.isValid())
        return;
    aPainter->save();
    QLinearGradient gradient(aRect.topLeft(), aRect.bottomLeft());
    gradient.setColorAt(0, palette().color(QPalette::Base));
    gradient.setColorAt(1, palette().color(QPalette::Button).darker(110));
    aPainter->fillRect(aRect, gradient);
    aPainter->setPen(palette().color(QPalette::Mid));
    // Each section draws just its right and bottom edge; a left edge would double the line of its
    // neighbour.
    aPainter->drawLine(aRect.topRight(), aRect.bottomRight());
    aPainter->drawLine(aRect.bottomLeft(), aRect.bottomRight());
    aPainter->setPen(palette().color(QPalette::ButtonText));
    const QString caption = model() ? model()->headerData(aSection, orientation()).toString() : QString();
    // The margin is taken off both sides, so a column 70 wide has 62 pixels for its caption, which
    // wraps at the words.
    aPainter->drawText(aRect.adjusted(CooperationCellMargin, 0, -CooperationCellMargin, 0),
                       Qt::AlignCenter | Qt::TextWordWrap, caption);
    aPainter->restore();
}

// ---- cells ----

void TCooperationDelegate::paint(QPainter *aPainter, const QStyleOptionViewItem &aOption,
                                 const QModelIndex &aIndex) const
{
    // Paints the cell without the base class. The saved painter state is restored at the end,
    // because the view goes on to use the same painter for other cells.
    aPainter->save();
    const QRect rect = aOption.rect;
    const bool selected = aOption.state.testFlag(QStyle::State_Selected);
    if (selected) {
        const QColor highlight = aOption.palette.color(QPalette::Highlight);
        QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
        gradient.setColorAt(0, highlight.lighter(145));
        gradient.setColorAt(1, highlight.lighter(110));
        aPainter->fillRect(rect, gradient);
        aPainter->setPen(aOption.palette.color(QPalette::HighlightedText));
    } else {
        aPainter->fillRect(rect, aOption.palette.color(QPalette::Base));
        aPainter->setPen(aOption.palette.color(QPalette::Text));
    }
    const QRect textRect = rect.adjusted(CooperationCellMargin, 0, -CooperationCellMargin, 0);
    // Shortened to the width inside the margins, so a long name ends in an ellipsis and does not
    // run into the next cell.
    const QString text =
        aOption.fontMetrics.elidedText(aIndex.data(Qt::DisplayRole).toString(), Qt::ElideRight, textRect.width());
    // The alignment comes from the column number and not from the item, so the value set in
    // Refresh does not steer this drawing.
    aPainter->drawText(textRect, int(CooperationCellAlignment(aIndex.column())) | Qt::TextSingleLine, text);
    aPainter->restore();
}

// ---- the page ----

TframeCompanyCooperation::TframeCompanyCooperation(QWidget *aParent)
    : QWidget(aParent), sgOther(new QTableWidget(this)), btnShowCooperation(new QToolButton(this)),
      btnAddCooperation(new QToolButton(this)), btnDelCooperation(new QToolButton(this)),
      btnEditCooperation(new QToolButton(this))
{
    setObjectName(QStringLiteral("tsEmar"));
    sgOther->setObjectName(QStringLiteral("sgOther"));
    // Installed before the captions and widths are set: the widths are kept in the header, and a
    // later replacement would lose them.
    sgOther->setHorizontalHeader(new TCooperationHeader(sgOther));
    sgOther->setColumnCount(ColumnCount);
    QStringList captions;
    for (const TCooperationColumn &column : CooperationColumns)
        captions.append(QString::fromUtf8(column.Caption));
    sgOther->setHorizontalHeaderLabels(captions);
    for (int column = 0; column < ColumnCount; ++column)
        sgOther->setColumnWidth(column, CooperationColumns[column].Width);
    sgOther->verticalHeader()->hide();
    sgOther->setSelectionBehavior(QAbstractItemView::SelectRows);
    sgOther->setSelectionMode(QAbstractItemView::SingleSelection);
    sgOther->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sgOther->setItemDelegate(new TCooperationDelegate(sgOther));
    sgOther->setRowCount(1);

    auto *bar = new QHBoxLayout;
    // The hints of three of these buttons are set again by Prepare, depending on whether windows
    // are registered; the one for deleting stays.
    for (const auto &[button, name, text, hint] :
         {std::tuple{btnShowCooperation, "btnShowCooperation", "Właściwości", "Właściwości pozycji"},
          std::tuple{btnAddCooperation, "btnAddCooperation", "Dodaj", "Dodaj pozycję"},
          std::tuple{btnDelCooperation, "btnDelCooperation", "Usuń", "Usuń pozycję"},
          std::tuple{btnEditCooperation, "btnEditCooperation", "Edytuj", "Edytuj pozycję"}}) {
        button->setObjectName(QLatin1String(name));
        button->setText(QString::fromUtf8(text));
        button->setToolTip(QString::fromUtf8(hint));
        bar->addWidget(button);
    }
    bar->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(sgOther, 1);

    connect(btnShowCooperation, &QToolButton::clicked, this, [this]() { ShowCooperation(); });
    connect(btnAddCooperation, &QToolButton::clicked, this, [this]() { AddCooperation(); });
    connect(btnDelCooperation, &QToolButton::clicked, this, [this]() { DeleteCooperation(); });
    connect(btnEditCooperation, &QToolButton::clicked, this, [this]() { EditCooperation(); });
    // The table shows an empty row when there are no entries, and a double click on it must do
    // nothing.
    connect(sgOther, &QTableWidget::cellDoubleClicked, this, [this]() {
        if (EntryCount() == 0)
            return;
        if (fReadOnly)
            ShowCooperation();
        else
            EditCooperation();
    });
    UpdateButtons();
}

// May be called again for another company. The pointer is kept but not owned, so the company must
// live as long as the frame uses it; null gives an empty table.
void TframeCompanyCooperation::Prepare(TCompany *aCompany, bool aReadOnly)
{
    fCompany = aCompany;
    fReadOnly = aReadOnly;
    // The windows of a cooperation come from whoever registers them; without them the buttons that
    // would open one stay disabled.
    const std::unique_ptr<TCompanyTicketExchange> probe = Create<TCompanyTicketExchange>();
    // The lookup needs an object of the class, so an entry is created for this question and
    // dropped at the end of the method.
    fHasWindows = bool(FindItemScreens(*probe));
    const QString hint = QStringLiteral("Brak edytora współpracy");
    btnShowCooperation->setToolTip(fHasWindows ? QStringLiteral("Właściwości pozycji") : hint);
    btnAddCooperation->setToolTip(fHasWindows ? QStringLiteral("Dodaj pozycję") : hint);
    btnEditCooperation->setToolTip(fHasWindows ? QStringLiteral("Edytuj pozycję") : hint);
    // Has to come last, because it also updates the buttons from the three fields set above.
    Refresh();
}

// Counts the live entries, not the deleted ones waiting behind them in the list. It is therefore
// also the index at which a new entry goes in.
int TframeCompanyCooperation::EntryCount() const
{
    return fCompany ? fCompany->CompanyTicketExchangeCount() : 0;
}

// Gives null when no row is selected or when the row is the empty placeholder, so callers must
// test the result.
TCompanyTicketExchange *TframeCompanyCooperation::CurrentEntry() const
{
    const int row = sgOther->currentRow();
    if (row < 0 || row >= EntryCount())
        return nullptr;
    return dynamic_cast<TCompanyTicketExchange *>(fCompany->CompanyTicketExchange()->Items(row));
}

// Rebuilds the rows and then selects aSelect if it is among the live entries; otherwise the
// selection stays at its former row as far as possible.
void TframeCompanyCooperation::Refresh(const TDatabaseItem *aSelect)
{
    const int count = EntryCount();
    // Read before the row count changes, since removing rows can move the table's current row.
    const int current = sgOther->currentRow();
    sgOther->clearContents();
    // One data row stays, empty, when there are no entries.
    sgOther->setRowCount(qMax(count, 1));
    for (int row = 0; row < count; ++row) {
        const auto *entry = dynamic_cast<const TCompanyTicketExchange *>(fCompany->CompanyTicketExchange()->Items(row));
        for (int column = 0; column < ColumnCount; ++column) {
            auto *cell = new QTableWidgetItem(entry ? CooperationCellText(*entry, column) : QString());
            cell->setTextAlignment(CooperationCellAlignment(column));
            // The table takes ownership of the cell, and clearContents deletes it at the next
            // refresh.
            sgOther->setItem(row, column, cell);
        }
    }
    int select = aSelect && fCompany ? fCompany->CompanyTicketExchange()->IndexOf(aSelect) : -1;
    // After the last of three rows is deleted, the old row 2 no longer exists and row 1 is
    // selected instead. A row of -1 stays -1 and selects nothing.
    if (select < 0 || select >= count)
        select = current >= sgOther->rowCount() ? sgOther->rowCount() - 1 : current;
    if (select >= 0)
        sgOther->selectRow(select);
    UpdateButtons();
    sgOther->viewport()->update();
}

void TframeCompanyCooperation::UpdateButtons()
{
    btnAddCooperation->setEnabled(fCompany && !fReadOnly && fHasWindows);
    btnShowCooperation->setEnabled(EntryCount() > 0 && fHasWindows);
    // Reads the state of the show button, which must therefore be set first. Deleting does not
    // depend on registered windows, as it needs no more than a question.
    btnEditCooperation->setEnabled(btnShowCooperation->isEnabled() && !fReadOnly);
    btnDelCooperation->setEnabled(EntryCount() > 0 && !fReadOnly);
}

// The callback is optional; it receives the table as the source of the change.
void TframeCompanyCooperation::Changed()
{
    if (OnChanged)
        OnChanged(sgOther);
}

void TframeCompanyCooperation::AddCooperation()
{
    if (!fCompany || fReadOnly)
        return;
    std::unique_ptr<TCompanyTicketExchange> entry =
        Create<TCompanyTicketExchange>(static_cast<TDatabaseItem *>(fCompany));
    // When the window is cancelled the entry is destroyed with its unique_ptr, and the company's
    // list has not been touched.
    if (!entry->UserInsert({}, -1, -1))
        return;
    // Taken before the move below, which empties the unique_ptr; Refresh needs the address to
    // select the new row.
    const TDatabaseItem *added = entry.get();
    // Behind the live entries: the deleted ones stay gathered at the end.
    fCompany->CompanyTicketExchange()->Insert(EntryCount(), std::move(entry));
    Refresh(added);
    Changed();
}

// The entry is edited in place in the company's list. A cancelled edit neither redraws the table
// nor reports a change.
void TframeCompanyCooperation::EditCooperation()
{
    TCompanyTicketExchange *entry = CurrentEntry();
    if (!entry || fReadOnly || !entry->UserEdit({}, -1, -1))
        return;
    Refresh(entry);
    Changed();
}

// Also works in read-only mode. Nothing is refreshed or reported afterwards, as viewing is not
// treated as a change.
void TframeCompanyCooperation::ShowCooperation()
{
    if (TCompanyTicketExchange *entry = CurrentEntry())
        entry->UserShowProperty({}, -1, -1);
}

void TframeCompanyCooperation::DeleteCooperation()
{
    const int row = sgOther->currentRow();
    const int count = EntryCount();
    // The question stands last in the condition, so the user is asked only when there is a row
    // that may be deleted.
    if (fReadOnly || row < 0 || row >= count || !UserMessages().ShowQuestion(QStringLiteral("Usunąć wpis?")))
        return;
    TDatabaseItemList *list = fCompany->CompanyTicketExchange();
    // An Id of 0 marks an entry that was never saved. There is nothing stored to delete, so it can
    // leave the list at once.
    if (list->Items(row)->Id() != 0) {
        // Kept for the company's save, behind the last live entry.
        list->Items(row)->SetDeleted(true);
        // Uses the count read before the entry was marked. With live A, B, C and deleted D,
        // deleting A swaps it with C: the list becomes C, B, A, D, and the two live entries stay
        // in front. The last live entry thereby moves into the freed row.
        list->Exchange(row, count - 1);
    } else {
        // Entries behind the removed one move up by one, so the live ones still come first.
        list->Delete(row);
    }
    Refresh();
    // A deletion is a change of the company like any other: "Zapisz" enables.
    Changed();
}
