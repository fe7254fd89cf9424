/*
 * Covers a place list until a search has been run on it. Enter in the edit clicks the search
 * button, and bitbtnSearchClick hands the text to the grid set by SetGridWithSearch, starts its
 * search and then hides the box, gives the keyboard to a list with rows and sets the OK button of
 * the surrounding choice form. Without a grid a search does nothing.
 */
#include "territory/widgets/PlaceSearchAddon.h"

#include "core/util/UserMessages.h"
#include "platform/dataset/DataSet.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/widgets/BusyCursor.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int ShortestSearch = 2;

} // namespace

TframePlaceSearchaddon::TframePlaceSearchaddon(QWidget *aParent) : QFrame(aParent)
{
    setObjectName(QStringLiteral("framePlaceSearchaddon"));
    setAutoFillBackground(true);
    setFrameShape(QFrame::StyledPanel);
    auto *hint = new QLabel(QStringLiteral("Podaj fragment nazwy lub kodu pocztowego miejscowości, której szukasz"));
    hint->setWordWrap(true);
    edSearch = new QLineEdit;
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->setPlaceholderText(QStringLiteral("Wyszukaj..."));
    edSearch->installEventFilter(this);
    bitbtnSearch = new QToolButton;
    bitbtnSearch->setObjectName(QStringLiteral("bitbtnSearch"));
    bitbtnSearch->setText(QStringLiteral("Szukaj"));
    bitbtnSearch->setToolTip(QStringLiteral("Wyszukaj"));
    connect(bitbtnSearch, &QToolButton::clicked, this, &TframePlaceSearchaddon::bitbtnSearchClick);

    auto *row = new QHBoxLayout;
    row->addWidget(edSearch, 1);
    row->addWidget(bitbtnSearch);
    auto *layout = new QVBoxLayout(this);
    layout->addStretch(1);
    layout->addWidget(hint);
    layout->addLayout(row);
    layout->addStretch(2);
}

void TframePlaceSearchaddon::SetSearchText(const QString &aText)
{
    edSearch->setText(aText);
}

// Reparenting hides a widget in Qt, so show has to follow it. The filter set on the host is what
// lets the box follow its later resizes.
void TframePlaceSearchaddon::PlaceOver(QWidget *aHost)
{
    setParent(aHost);
    aHost->installEventFilter(this);
    setGeometry(aHost->rect());
    raise();
    show();
    edSearch->setFocus();
}

bool TframePlaceSearchaddon::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    if (aWatched == parent() && aEvent->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    if (aWatched == edSearch && aEvent->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(aEvent)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (!TooShort())
                bitbtnSearch->click();
            // Enter ends here also when the text is too short, so that it does not reach the form
            // and its default button.
            return true;
        }
    }
    return QFrame::eventFilter(aWatched, aEvent);
}

bool TframePlaceSearchaddon::TooShort()
{
    if (edSearch->text().size() >= ShortestSearch)
        return false;
    UserMessages().ShowWarning(QStringLiteral("Wpisz co najmniej dwa znaki w polu Wyszukaj.."));
    return true;
}

// The length is tested here too, since a mouse click on the button does not pass through
// eventFilter.
void TframePlaceSearchaddon::bitbtnSearchClick()
{
    if (TooShort() || !FGridWithSearch)
        return;
    // The pick list the box lies in, whose OK follows the list.
    auto *form = qobject_cast<TfrmChoiceGrid *>(window());
    const auto listNotEmpty = [this] {
        const TClientDataSet *dataSet = FGridWithSearch->DataSet();
        return dataSet && dataSet->Active() && !dataSet->IsEmpty();
    };
    TClientDataSet *dataSet = FGridWithSearch->DataSet();
    // Asked before the search, since columns are sized only when the list was not open until now.
    const bool wasOpen = dataSet && dataSet->Active();
    // What follows the search runs also when the search fails.
    const auto afterSearch = [&] {
        if (form && form->OkButton())
            form->OkButton()->setEnabled(listNotEmpty());
        hide();
        QCoreApplication::processEvents();
        if (!wasOpen)
            FGridWithSearch->AutosizeGridColumns();
        // Set a second time, because the events just processed may have changed the list or the
        // button.
        if (form && form->OkButton())
            form->OkButton()->setEnabled(listNotEmpty());
        // The box that had the keyboard is gone: the list takes it, so that Enter takes its row.
        if (listNotEmpty() && FGridWithSearch->Grid())
            FGridWithSearch->Grid()->setFocus(Qt::OtherFocusReason);
        if (OnAfterSearch)
            OnAfterSearch(bitbtnSearch);
    };
    try {
        // Ends with the try block, so the busy cursor is released before afterSearch runs on
        // either path.
        const TBusyCursor busy;
        FGridWithSearch->SetSearchText(edSearch->text());
        FGridWithSearch->bitbtnSearchClick();
    } catch (...) {
        afterSearch();
        // The caller still gets the error once the box is gone.
        throw;
    }
    afterSearch();
}
