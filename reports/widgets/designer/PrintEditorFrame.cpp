/*
 * Lets a user lay out a print form on screen, one page at a time, on a zoomable surface with
 * rulers, tool buttons and a status bar. ShowPage rebuilds the surface from the layout's page,
 * while WriteDesign carries the surface's edits back, so it has to run before another page is
 * shown, the page dialog opens or a test print is made. Margins are held in pixels at 100% zoom
 * and multiplied by FPerc where they are used. One background picture serves the whole layout, cut
 * into a strip per page. Edits are announced through the Modified signal.
 */
#include "reports/widgets/designer/PrintEditorFrame.h"

#include "core/app/Globals.h"
#include "core/print/BasePrintManager.h"
#include "core/print/ImageUtils.h"
#include "core/print/PrintErrors.h"
#include "core/util/UserMessages.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxStyle.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/FrxXml.h"
#include "platform/report/ReportErrors.h"
#include "reports/model/ApplicationPrintOutTypeClassesAttachment.h"
#include "reports/model/PrintLayoutText.h"
#include "reports/widgets/designer/PageEditorForm.h"
#include "ui/print/FrxPrinting.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString DesignInvalidPicture = QStringLiteral("Nieprawidłowy obraz");
// Two parts split by the bar: the text shown to the user, then the patterns separated by
// semicolons. This is not Qt's own filter syntax, so the string suits ChooseFile and not a bare
// QFileDialog.
const QString DesignPictureFilter =
    QStringLiteral("Obrazy (*.bmp *.jpg *.jpeg *.png *.gif *.tif *.tiff)|*.bmp;*.jpg;*.jpeg;*.png;*.gif;*.tif;*.tiff");

// Two decimals with a comma whatever the system's locale, because QString::number writes a point
// in every locale: 2.5 becomes "2,50".
QString DesignCentimetres(double aValue)
{
    return QString::number(aValue, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

// The order of the calls matters. The controller must exist before BuildControls, which connects
// to it and hands it the surface; SetToolsForMode then looks up by name the buttons BuildControls
// made. The event filter comes last, when all the controls it touches are there.
TframePrintEditor::TframePrintEditor(QWidget *aOwner, TFrameEditorMode aFrameEditorMode)
    : QWidget(aOwner), FPrintLayout(std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"))),
      FPrintPattern(std::make_unique<TfrxReport>(QStringLiteral("TfrxReport"))), FFrameEditorMode(aFrameEditorMode)
{
    setObjectName(QStringLiteral("framePrintEditor"));
    FController = new TVQDesignController(this);
    BuildControls();
    SetToolsForMode();
    SelectionChanged();
    FApplicationPrintOutType = Create<TApplicationPrintOutTypeAttachment>();
    // Every mouse move of the program moves the rulers' marks and the status bar.
    qApp->installEventFilter(this);
}

TframePrintEditor::~TframePrintEditor()
{
    // Taken out before the members are destroyed, so that no event of the application reaches
    // TrackMouse while the frame is half gone.
    qApp->removeEventFilter(this);
}

// The object name is more than a label: SetToolsForMode and SetReadOnly find buttons by it, so a
// renamed button must be renamed there too. A negative aTag leaves the "tag" property unset.
QToolButton *TframePrintEditor::AddToolButton(QLayout *aLayout, const QString &aName, const QString &aHint,
                                              const QString &aText, int aTag, bool aCheckable)
{
    auto *button = new QToolButton(this);
    button->setObjectName(aName);
    button->setToolTip(aHint);
    button->setText(aText);
    button->setCheckable(aCheckable);
    // A click on a tool leaves the keyboard focus where it was, so the arrow keys go on working on
    // the design after it.
    button->setFocusPolicy(Qt::NoFocus);
    if (aTag >= 0)
        button->setProperty("tag", aTag);
    aLayout->addWidget(button);
    return button;
}

void TframePrintEditor::BuildControls()
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *tools = new QHBoxLayout;
    tools->setContentsMargins(2, 2, 2, 2);
    tools->setSpacing(1);
    outer->addLayout(tools);
    connect(AddToolButton(tools, QStringLiteral("btnPageEdit"), QStringLiteral("Ustawienia strony"),
                          QStringLiteral("Strona")),
            &QToolButton::clicked, this, &TframePrintEditor::EditPage);
    connect(AddToolButton(tools, QStringLiteral("btnImage"), QStringLiteral("Zmień obraz"), QStringLiteral("Obraz")),
            &QToolButton::clicked, this, [this] {
                // A cancelled dialog gives an empty name, and the picture then stays as it is.
                const QString file = UserMessages().ChooseFile(TFileDialogKind::Open, DesignPictureFilter, QString());
                if (!file.isEmpty())
                    LoadElementImage(file);
            });
    connect(AddToolButton(tools, QStringLiteral("btnFont"), QStringLiteral("Zmień czcionkę"), QStringLiteral("A")),
            &QToolButton::clicked, this, [this] {
                if (FController->Selection().isEmpty())
                    return;
                bool ok = false;
                // The dialog opens with the font of the first selected element; ok stays false
                // when the user cancels, and nothing is applied then.
                const QFont font = QFontDialog::getFont(&ok, FController->Selection().first()->Font(), this);
                if (ok)
                    ApplyFont(font);
            });
    connect(AddToolButton(tools, QStringLiteral("btnCaptionBackgroundColor"), QStringLiteral("Zmień kolor tła tekstu"),
                          QStringLiteral("Tło")),
            &QToolButton::clicked, this, [this] {
                // Starts from the caption colour of the first selected element. With nothing
                // selected, or when that element is no TExtPanel, the cast leaves null and the
                // click does nothing.
                auto *first = FController->Selection().isEmpty()
                                  ? nullptr
                                  : dynamic_cast<TExtPanel *>(FController->Selection().first());
                if (!first)
                    return;
                // QColorDialog returns an invalid colour on cancel, which is why validity is
                // checked and not some particular colour.
                const QColor color = QColorDialog::getColor(first->CaptionBackgroundColor(), this);
                if (color.isValid())
                    ApplyCaptionBackgroundColor(color);
            });
    connect(AddToolButton(tools, QStringLiteral("btnPrintPicture"), QStringLiteral("Zmień tło wydruku"),
                          QStringLiteral("Tło wydruku")),
            &QToolButton::clicked, this, [this] {
                const QString file = UserMessages().ChooseFile(TFileDialogKind::Open, DesignPictureFilter, QString());
                if (!file.isEmpty())
                    ChangePrintPicture(file);
            });
    tools->addSpacing(6);
    // The position in each table is the number given to SetHorizontalAlignment or
    // SetVerticalAlignment: 0 left, 1 centre, 2 right, 3 justified, and 0 top, 1 middle, 2 bottom.
    // Reordering the rows to move a button would also change what it does.
    const struct
    {
        const char *name;
        const char *hint;
        const char *text;
    } horizontal[] = {{"btnLeft", "Wyrównaj do Lewej", "L"},
                      {"btnCenter", "Centruj", "C"},
                      {"btnRight", "Wyrównaj do Prawej", "P"},
                      {"btnJustify", "Wyjustuj", "J"}},
      vertical[] = {{"btnTop", "Wyrównaj do Górnej", "G"},
                    {"btnMiddle", "Wyrównaj do Środka", "Ś"},
                    {"btnBottom", "Wyrównaj do Dolnej", "D"}};
    for (int tag = 0; tag < 4; ++tag)
        connect(AddToolButton(tools, QLatin1String(horizontal[tag].name), QString::fromUtf8(horizontal[tag].hint),
                              QString::fromUtf8(horizontal[tag].text), tag, true),
                &QToolButton::clicked, this, [this, tag] { SetHorizontalAlignment(tag); });
    tools->addSpacing(6);
    for (int tag = 0; tag < 3; ++tag)
        connect(AddToolButton(tools, QLatin1String(vertical[tag].name), QString::fromUtf8(vertical[tag].hint),
                              QString::fromUtf8(vertical[tag].text), tag, true),
                &QToolButton::clicked, this, [this, tag] { SetVerticalAlignment(tag); });
    tools->addSpacing(6);
    // Tags again follow the order here: 0 left, 1 top, 2 bottom, 3 right, 4 all, 5 none. Only the
    // first four can stay pressed; for the last two isChecked() is always false, so SetFrameLines
    // has to tell them apart by the tag and not by the flag.
    const char *frames[] = {"btnFrameLeft",  "btnFrameTop", "btnFrameBottom",
                            "btnFrameRight", "btnFrameAll", "btnFrameNo"};
    const char *frameTexts[] = {"┃ ", "▔", "▁", " ┃", "□", "∅"};
    for (int tag = 0; tag < 6; ++tag) {
        QToolButton *button = AddToolButton(tools, QLatin1String(frames[tag]), QString(),
                                            QString::fromUtf8(frameTexts[tag]), tag, tag < 4);
        connect(button, &QToolButton::clicked, this, [this, tag, button] { SetFrameLines(tag, button->isChecked()); });
    }
    tools->addSpacing(6);
    connect(AddToolButton(tools, QStringLiteral("btnReset"), QStringLiteral("Przywróć ustawienia fabryczne"),
                          QStringLiteral("Reset")),
            &QToolButton::clicked, this, [this] {
                // The reset replaces the user's design by the pattern, hence the question first.
                if (UserMessages().ShowQuestion(QStringLiteral("Czy na pewno przywrócić ustawienia domyślne?")))
                    ResetToPattern();
            });
    tools->addStretch();
    // The test print, the pages and the zoom on a row of their own, so that the designer fits
    // beside its editor's settings on the smallest screen.
    tools = new QHBoxLayout;
    tools->setContentsMargins(2, 0, 2, 2);
    tools->setSpacing(1);
    outer->addLayout(tools);
    connect(AddToolButton(tools, QStringLiteral("btnPrintTest"), QString(), QStringLiteral("Test wydruku")),
            &QToolButton::clicked, this, &TframePrintEditor::TestPrint);
    QToolButton *changeUser =
        AddToolButton(tools, QStringLiteral("toolbtnChangeUser"),
                      QStringLiteral("Wczytaj szablon innego użytkownika..."), QStringLiteral("..."));
    changeUser->setEnabled(false);
    tools->addStretch();
    connect(AddToolButton(tools, QStringLiteral("btnPageDown"), QString(), QStringLiteral("<")), &QToolButton::clicked,
            this, &TframePrintEditor::PageDown);
    lblPage = new QLabel(QStringLiteral("Strona 1"), this);
    lblPage->setObjectName(QStringLiteral("lblPage"));
    tools->addWidget(lblPage);
    connect(AddToolButton(tools, QStringLiteral("btnPageUp"), QString(), QStringLiteral(">")), &QToolButton::clicked,
            this, &TframePrintEditor::PageUp);
    tools->addSpacing(10);
    auto *zoomLabel = new QLabel(QStringLiteral("Powiększenie"), this);
    tools->addWidget(zoomLabel);
    SE_Zoom = new QSpinBox(this);
    SE_Zoom->setObjectName(QStringLiteral("SE_Zoom"));
    // The same limits as the clamp in SetZoom. They must be changed together: with a narrower
    // range here the spin edit could refuse a value SetZoom is waiting to get back.
    SE_Zoom->setRange(50, 400);
    SE_Zoom->setSingleStep(50);
    SE_Zoom->setValue(100);
    SE_Zoom->setToolTip(QStringLiteral("Powiększenie"));
    tools->addWidget(SE_Zoom);
    tools->addWidget(new QLabel(QStringLiteral("%"), this));
    // Connected after the range and the first value are set, so those do not call SetZoom, which
    // needs the design panel created further down.
    connect(SE_Zoom, &QSpinBox::valueChanged, this, [this](int aValue) { SetZoom(aValue); });

    auto *grid = new QGridLayout;
    grid->setSpacing(0);
    outer->addLayout(grid, 1);
    FHRuler = new TDesignRuler(Qt::Horizontal, this);
    FHRuler->setObjectName(QStringLiteral("RulerHorizontal"));
    FVRuler = new TDesignRuler(Qt::Vertical, this);
    FVRuler->setObjectName(QStringLiteral("RulerVertical"));
    grid->addWidget(FHRuler, 0, 1);
    grid->addWidget(FVRuler, 1, 0);
    FScrollBox = new QScrollArea(this);
    FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
    // The scroll box takes the focus for the whole design area, by click or by Tab, and is also
    // the controller's focus target below.
    FScrollBox->setFocusPolicy(Qt::StrongFocus);
    FScrollBox->setBackgroundRole(QPalette::Dark);
    FScrollBox->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    FDesignPanel = new TDesignSurfacePanel(FScrollBox);
    FScrollBox->setWidget(FDesignPanel);
    // The panel keeps the size ApplyPageGeometry gives it, which is the paper at the current zoom.
    // If the scroll area could resize it, the page would stretch to the window.
    FScrollBox->setWidgetResizable(false);
    grid->addWidget(FScrollBox, 1, 1);
    FController->SetSurface(FDesignPanel);
    FController->Attach(FScrollBox);
    FController->SetFocusTarget(FScrollBox);
    connect(FController, &TVQDesignController::SelectionChanged, this, &TframePrintEditor::SelectionChanged);
    // The status bar and rulers are brought up to date first, then the owner hears of the change.
    connect(FController, &TVQDesignController::Changed, this, [this] {
        TrackMouse();
        emit Modified();
    });
    // Scrolling moves the page under the rulers without any mouse move, so the rulers' offsets are
    // computed anew here too.
    connect(FScrollBox->horizontalScrollBar(), &QScrollBar::valueChanged, this, &TframePrintEditor::TrackMouse);
    connect(FScrollBox->verticalScrollBar(), &QScrollBar::valueChanged, this, &TframePrintEditor::TrackMouse);

    sbEditor = new QStatusBar(this);
    sbEditor->setObjectName(QStringLiteral("sbEditor"));
    sbEditor->setSizeGripEnabled(false);
    // Least widths in pixels, so the first three panels do not jump as their numbers change; the
    // last one takes the remaining space for the object's name. TrackMouse rewrites panels 1 to 3
    // by index, panel 0 keeps its text.
    const int widths[4] = {140, 150, 150, 50};
    const char *texts[4] = {"Jednostka: Centymetry", "Położenie: ", "Rozmiar:", "Obiekt:"};
    for (int i = 0; i < 4; ++i) {
        FStatusPanels[i] = new QLabel(QString::fromUtf8(texts[i]), sbEditor);
        FStatusPanels[i]->setObjectName(QStringLiteral("sbEditorPanel%1").arg(i));
        FStatusPanels[i]->setMinimumWidth(widths[i]);
        sbEditor->addWidget(FStatusPanels[i], i == 3 ? 1 : 0);
    }
    outer->addWidget(sbEditor);

    pnlDesc = new QFrame(this);
    pnlDesc->setObjectName(QStringLiteral("pnlDesc"));
    auto *descLayout = new QVBoxLayout(pnlDesc);
    lblDesc = new QLabel(QStringLiteral("CTRL + a: zaznaczanie wszystkich elementów\n"
                                        "CTRL + strzałki: przesuwanie zaznaczonego elementu\n"
                                        "SHIFT + strzałki: zmiana wielkości zaznaczonego elementu"),
                         pnlDesc);
    lblDesc->setObjectName(QStringLiteral("lblDesc"));
    descLayout->addWidget(lblDesc);
    // Stays hidden and outside the frame's layout until SetDescParent gives it a place.
    pnlDesc->hide();

    actSelectAll = new QAction(QStringLiteral("Zaznacz wszystko"), this);
    actSelectAll->setObjectName(QStringLiteral("actSelectAll"));
    actSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    // Ctrl+A selects elements only while the focus is within this frame; elsewhere in the window
    // it keeps its usual meaning, such as selecting the text of an edit field.
    actSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(actSelectAll, &QAction::triggered, FController, &TVQDesignController::SelectAll);
    // The action has to belong to the widget, as its shortcut works relative to the widgets it was
    // added to.
    addAction(actSelectAll);
}

// Can be called again whenever the mode or FShowPageEdit changes, but only after BuildControls:
// the lookups are used without a null check. Page setup needs both the full mode and
// FShowPageEdit.
void TframePrintEditor::SetToolsForMode()
{
    const bool full = FFrameEditorMode == TFrameEditorMode::femFull;
    findChild<QToolButton *>(QStringLiteral("btnPageEdit"))->setVisible(full && FShowPageEdit);
    findChild<QToolButton *>(QStringLiteral("btnImage"))->setVisible(full);
    findChild<QToolButton *>(QStringLiteral("btnPrintPicture"))->setVisible(true);
}

// The controller guards the work on the surface. The three buttons named here act on the page or
// the whole layout, without a selected element, so they are switched off directly.
void TframePrintEditor::SetReadOnly(bool aValue)
{
    FReadOnly = aValue;
    FController->SetReadOnly(aValue);
    for (const char *name : {"btnPageEdit", "btnReset", "btnPrintPicture"})
        findChild<QToolButton *>(QLatin1String(name))->setEnabled(!aValue);
}

// Moves the keyboard hints out of the frame into a place of the caller's choice. From then on
// aParent owns the panel and deletes it along with itself. Null is only remembered; the panel
// stays where it was.
void TframePrintEditor::SetDescParent(QWidget *aParent)
{
    FDescParent = aParent;
    if (!aParent)
        return;
    // Widened when too narrow, never narrowed, and the height is left alone. The 20 pixels leave
    // room around the label.
    const int needed = lblDesc->sizeHint().width() + 20;
    if (aParent->width() < needed)
        aParent->resize(needed, aParent->height());
    pnlDesc->setParent(aParent);
    if (aParent->layout())
        aParent->layout()->addWidget(pnlDesc);
    // Needed even if the panel was visible before, because setParent hides a widget.
    pnlDesc->show();
}

void TframePrintEditor::SetShowPageEdit(bool aValue)
{
    FShowPageEdit = aValue;
    SetToolsForMode();
}

// Rounds to the nearest whole pixel at 100% zoom; callers multiply by FPerc afterwards.
int TframePrintEditor::MilimeterToPixel(double aValue)
{
    return static_cast<int>(std::lround(aValue * FrxPixelsPerMm));
}

// The result is in centimetres, despite the name: 96 pixels give 2.54. The status bar shows it as
// it is. It is therefore not the inverse of MilimeterToPixel, which takes millimetres. Pixels must
// be at 100% zoom.
double TframePrintEditor::PixelToMilimeter(int aPixels) const
{
    return 2.54 / 96.0 * aPixels;
}

// Turns file bytes into an image or throws EInvalidGraphic, so callers never get a null image. The
// pixel limit is checked twice: on the size the header gives, before memory is spent, and on the
// decoded image, since some formats do not tell their size beforehand.
QImage TframePrintEditor::DecodePicture(const QByteArray &aBytes)
{
    // Qt's own cap (128 MB) would refuse pictures below ours; ours is checked before decoding.
    struct TAllocationLimit
    {
        int Previous = QImageReader::allocationLimit();
        TAllocationLimit()
        {
            // Qt counts this limit in megabytes and for the whole program. Four bytes a pixel give
            // the size needed, and 1 makes up for the division's remainder. A limit of 0 means
            // none in Qt, so it is not touched, and a higher one is never lowered.
            if (Previous > 0)
                QImageReader::setAllocationLimit(
                    std::max(Previous, static_cast<int>(MaxPicturePixels * 4 / (1 << 20)) + 1));
        }
        // Runs on the throwing paths as well, so the program's own limit comes back whatever
        // happens to the picture.
        ~TAllocationLimit() { QImageReader::setAllocationLimit(Previous); }
    } limit;
    QBuffer buffer;
    buffer.setData(aBytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QSize size = reader.size();
    // Multiplied in 64 bits: 50000 x 50000 is 2.5 billion, more than an int holds, and would
    // otherwise slip past the check.
    if (size.isValid() && static_cast<qint64>(size.width()) * size.height() > MaxPicturePixels)
        throw EInvalidGraphic(DesignInvalidPicture);
    std::unique_ptr<ImageUtils::TGraphic> graphic = ImageUtils::LoadGraphicFromStream(aBytes);
    if (!graphic || graphic->Image.isNull())
        throw EInvalidGraphic(DesignInvalidPicture);
    if (static_cast<qint64>(graphic->Image.width()) * graphic->Image.height() > MaxPicturePixels)
        throw EInvalidGraphic(DesignInvalidPicture);
    return graphic->Image;
}

// Searches the surface, hence the shown page only, and returns the first exact match or null. The
// band owns the result, so it must not be kept beyond the next ShowPage.
TExtPanel *TframePrintEditor::FindReportObject(const QString &aName) const
{
    for (const std::unique_ptr<TDesignElement> &band : FDesignPanel->Bands())
        for (const std::unique_ptr<TExtPanel> &view : band->Views())
            if (view->Name() == aName)
                return view.get();
    return nullptr;
}

// ---- pages ----

TfrxReportPage *TframePrintEditor::CurrentPage() const
{
    // Page numbers start at 1, so page 1 is pages[0]. Null covers no layout, no page shown yet and
    // a number past the end; callers have to check for it.
    if (!FPrintLayout || FPageNo < 1)
        return nullptr;
    const std::vector<TfrxReportPage *> pages = FPrintLayout->DesignPages();
    return FPageNo <= static_cast<int>(pages.size()) ? pages[FPageNo - 1] : nullptr;
}

void TframePrintEditor::ShowPageLabel()
{
    lblPage->setText(QStringLiteral("Strona %1/%2").arg(FPageNo).arg(FPageCount));
}

void TframePrintEditor::UpdateStrip()
{
    // Emptied first, so that each early return leaves no strip of an earlier page behind.
    FPrintPicturePage = QImage();
    if (FPrintPicture.isNull() || FPageCount < 1 || FPageNo < 1)
        return;
    // Whole rows only: a picture 1000 rows high over 3 pages gives strips of 333, page 2 starts at
    // row 333, and the last row is not shown. With fewer rows than pages the height is 0 and there
    // is no background.
    const int stripHeight = FPrintPicture.height() / FPageCount;
    if (stripHeight < 1)
        return;
    // A one-page layout shows the whole picture: it is shared, not copied.
    FPrintPicturePage = FPageCount == 1 && stripHeight == FPrintPicture.height()
                            ? FPrintPicture
                            : FPrintPicture.copy(0, stripHeight * (FPageNo - 1), FPrintPicture.width(), stripHeight);
}

void TframePrintEditor::ClearSurface()
{
    // The selection holds bare pointers to the elements, so it is emptied before they are
    // destroyed.
    FController->ClearSelection();
    FDesignPanel->ClearElements();
    FDesignPanel->SetBackground(nullptr, false);
}

// Throws away what is on the surface without saving it; callers with edits to keep run WriteDesign
// first. A number out of range leaves the present page untouched.
void TframePrintEditor::ShowPage(int aPage)
{
    if (!FPrintLayout)
        return;
    const std::vector<TfrxReportPage *> pages = FPrintLayout->DesignPages();
    if (aPage < 1 || aPage > static_cast<int>(pages.size()))
        return;
    // Set before the calls below, as the label, the strip and CurrentPage in ApplyPageGeometry all
    // read them.
    FPageNo = aPage;
    FPageCount = static_cast<int>(pages.size());
    ShowPageLabel();
    UpdateStrip();
    ClearSurface();
    FCenterPicturePage = false;
    ApplyPageGeometry();
    MirrorPage(*pages[aPage - 1]);
    // The panel gets the address of the member, not of a local image, and ClearSurface took the
    // old one away. UpdateStrip has already filled it for this page.
    FDesignPanel->SetBackground(&FPrintPicturePage, FCenterPicturePage);
    SelectionChanged();
}

void TframePrintEditor::PageDown()
{
    if (FPageNo < 2)
        return;
    // Must come before ShowPage, which clears the surface and with it any edit not yet written to
    // the layout.
    WriteDesign();
    ShowPage(FPageNo - 1);
}

void TframePrintEditor::PageUp()
{
    // The first test covers the state before any page is shown, the second the last page.
    if (FPageNo < 1 || FPageNo >= FPageCount)
        return;
    WriteDesign();
    ShowPage(FPageNo + 1);
}

// Sizes the panel as the paper at the current zoom and places the elements already on it, so it
// serves both a new page and a change of zoom. Without a current page nothing changes.
void TframePrintEditor::ApplyPageGeometry()
{
    TfrxReportPage *page = CurrentPage();
    if (!page)
        return;
    FTop = MilimeterToPixel(page->TopMargin());
    FLeft = MilimeterToPixel(page->LeftMargin());
    FRight = MilimeterToPixel(page->RightMargin());
    FBottom = MilimeterToPixel(page->BottomMargin());
    // Scaled before rounding, so the error stays within half a pixel at any zoom. At least 1 keeps
    // the panel from vanishing on an empty paper size.
    const int width = std::max(1, static_cast<int>(std::lround(page->PaperWidth() * FrxPixelsPerMm * FPerc)));
    const int height = std::max(1, static_cast<int>(std::lround(page->PaperHeight() * FrxPixelsPerMm * FPerc)));
    FDesignPanel->resize(width, height);
    const QPoint origin(static_cast<int>(std::lround(FLeft * FPerc)), static_cast<int>(std::lround(FTop * FPerc)));
    // QRect's corners are both inside the rectangle, hence the 1 taken off: with a width of 800
    // and a right margin of 40 at 100%, the last printable column is 759, leaving columns 760 to
    // 799 as the margin.
    FDesignPanel->SetPrintableArea(QRect(origin, QPoint(width - 1 - static_cast<int>(std::lround(FRight * FPerc)),
                                                        height - 1 - static_cast<int>(std::lround(FBottom * FPerc)))));
    const TDesignSurfacePanel::THold hold(FDesignPanel);
    for (const std::unique_ptr<TDesignElement> &band : FDesignPanel->Bands()) {
        // Bands are placed from the printable corner; their views get the zoom alone.
        band->ApplyZoom(FPerc, origin);
        for (const std::unique_ptr<TExtPanel> &view : band->Views())
            view->ApplyZoom(FPerc);
    }
    FHRuler->SetZoom(FPerc);
    FVRuler->SetZoom(FPerc);
    // The rulers' zero depends on the margins and zoom just changed.
    TrackMouse();
}

void TframePrintEditor::SetZoom(int aPercent)
{
    aPercent = std::clamp(aPercent, 50, 400);
    // Keeps the spin edit and the zoom equal. SetZoom(1000) is cut to 400 and put in the spin
    // edit, whose signal calls here again with 400; now the values agree and FPerc becomes 4.0.
    // Without the return the page would be laid out twice.
    if (SE_Zoom->value() != aPercent) {
        SE_Zoom->setValue(aPercent); // comes back here through the spin edit
        return;
    }
    FPerc = aPercent / 100.0;
    ApplyPageGeometry();
    FDesignPanel->update();
}

bool TframePrintEditor::LoadElementImage(const QString &aFileName)
{
    // Only the first selected element gets the picture, even when several are selected.
    auto *panel =
        FController->Selection().isEmpty() ? nullptr : dynamic_cast<TExtPanel *>(FController->Selection().first());
    TDesignImage *image = panel ? panel->Image() : nullptr;
    // An element without an image, or whose image has a Tag other than 0, is refused without a
    // message.
    if (!image || image->Tag != 0)
        return false;
    QFile file(aFileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw EInvalidGraphic(DesignInvalidPicture);
        const QByteArray bytes = file.readAll();
        // Decoding throws before SetPicture is entered, so a bad file leaves the old picture, its
        // bytes and the changed flag as they were. The file's bytes are kept beside the decoded
        // image.
        image->SetPicture(DecodePicture(bytes));
        image->SetPictureBytes(bytes);
        image->SetPictureChanged(true);
    } catch (const EInvalidGraphic &error) {
        UserMessages().ShowError(error.Message());
        return false;
    }
    emit Modified();
    return true;
}

bool TframePrintEditor::ChangePrintPicture(const QString &aFileName)
{
    QFile file(aFileName);
    try {
        if (!file.open(QIODevice::ReadOnly))
            throw EInvalidGraphic(DesignInvalidPicture);
        const QByteArray bytes = file.readAll();
        // Decoded into a local first: if it throws, neither the shown background nor the stored
        // bytes have changed, and the two still belong together.
        QImage picture = DecodePicture(bytes);
        FPrintPicture = std::move(picture);
        // The file's bytes as read, in whatever format the user chose and not encoded again. The
        // owner's copy, when one is set, gets the same bytes.
        FPrintPictureStreamJPG = bytes;
        if (FPrintPictureStream)
            *FPrintPictureStream = bytes;
    } catch (const EInvalidGraphic &error) {
        UserMessages().ShowError(error.Message());
        return false;
    }
    // The new picture is the whole layout's background: each page shows its own strip of it.
    UpdateStrip();
    FDesignPanel->SetBackground(&FPrintPicturePage, FCenterPicturePage);
    emit Modified();
    return true;
}

// Builds a separate report for the test print; null without a layout. WriteDesign comes first so
// that the print shows the surface as it is now.
std::unique_ptr<TfrxReport> TframePrintEditor::TestPrintLayout()
{
    if (!FPrintLayout)
        return nullptr;
    WriteDesign();
    // The sample data of a field is its description; a field without one prints as the designer
    // shows it (a label its own text, a field its name), so that every placed text is on the page.
    std::unique_ptr<TfrxReport> copy = ReadFrxReport(WriteFrxXml(*FPrintLayout));
    const std::vector<TfrxReportPage *> pages = copy->DesignPages();
    if (!pages.empty())
        pages.front()->ForEach([](TfrxComponent &aObject) {
            if (auto *memo = dynamic_cast<TfrxMemoView *>(&aObject)) {
                // Tried in turn: description, own text, name. A memo named "Memo5" with neither of
                // the first two prints "Memo5".
                QString text = memo->Prop(u"Description");
                if (text.isEmpty())
                    text = memo->Text().isEmpty() ? memo->Name() : memo->Text();
                DecodeTextCodes(text);
                memo->SetText(text);
            }
            return true;
        });
    // The layout's background goes into its print pictures, page by page, as on a real print.
    if (!FPrintPictureStreamJPG.isEmpty()) {
        TBasePrintManager manager;
        manager.LoadPrintLayout(WriteFrxXml(*copy));
        try {
            manager.LoadPrintPicture(FPrintPictureStreamJPG);
        } catch (const EInvalidGraphic &) {
            // A background that cannot be loaded does not stop the test: the page prints without
            // it.
            return copy;
        }
        // The manager ends with this block, so its report is written out and read back as one the
        // caller can own.
        return ReadFrxReport(WriteFrxXml(manager.Report()));
    }
    return copy;
}

void TframePrintEditor::TestPrint()
{
    // Building, preparing and printing share one handler, so a failure in any of them ends in a
    // message and the designer goes on. The copy is declared first and outlives the preparer,
    // which works on it.
    try {
        std::unique_ptr<TfrxReport> copy = TestPrintLayout();
        if (!copy)
            return;
        TfrxPreparer preparer(*copy);
        std::unique_ptr<TfrxPreparedReport> pages = preparer.Prepare();
        PrintFrxPagesWithDialog(*pages, this);
    } catch (const Exception &error) {
        UserMessages().ShowError(error.Message());
    }
}

void TframePrintEditor::EditPage()
{
    TfrxReportPage *page = CurrentPage();
    if (!page)
        return;
    // The edits go into the layout before the dialog opens, because accepting it rebuilds the
    // surface from the page. After a cancel the surface is simply left standing.
    WriteDesign();
    TPageEditorForm form(*page, this);
    form.SetCanChangePageSize(FCanChangePageSize);
    if (form.exec() == QDialog::Accepted) {
        // The dialog has changed the page itself; showing it again brings the new paper size and
        // margins to the panel, the rulers and the elements.
        ShowPage(FPageNo);
        emit Modified();
    }
}

// ---- mouse tracking ----

bool TframePrintEditor::eventFilter(QObject *aWatched, QEvent *aEvent)
{
    // Installed on the application, so moves over any widget arrive here. They are only observed
    // and go on to their receiver.
    if (aEvent->type() == QEvent::MouseMove)
        TrackMouse();
    else if (aEvent->type() == QEvent::Wheel && aWatched == FScrollBox->viewport()) {
        auto *wheel = static_cast<QWheelEvent *>(aEvent);
        QScrollBar *bar = FScrollBox->verticalScrollBar();
        // Qt reports 120 for one notch of a common wheel, so a notch moves the bar by 5: turning
        // towards the user gives -120 and adds 5. The scroll bar keeps the value within its range.
        bar->setValue(bar->value() - wheel->angleDelta().y() / 120 * 5);
        // Swallowed, or the scroll area would scroll a second time by its own step.
        return true;
    }
    return QWidget::eventFilter(aWatched, aEvent);
}

void TframePrintEditor::TrackMouse()
{
    if (!FDesignPanel || !FHRuler)
        return;
    // The panel's corner in the ruler's coordinates, negative when scrolled. Scrolled by 100
    // pixels, with a left margin of 40 at 200% and ruler and scroll box starting level, the offset
    // is -100 + 80 = -20. The rulers thus count from the printable corner, not the paper's edge.
    const QPoint panelAt = FDesignPanel->mapTo(FScrollBox, QPoint(0, 0)) - FHRuler->mapTo(this, QPoint(0, 0)) +
                           FScrollBox->mapTo(this, QPoint(0, 0));
    const int originX = static_cast<int>(std::lround(FLeft * FPerc));
    const int originY = static_cast<int>(std::lround(FTop * FPerc));
    FHRuler->SetOffset(panelAt.x() + originX);
    const QPoint panelAtV = FDesignPanel->mapTo(FScrollBox, QPoint(0, 0)) - FVRuler->mapTo(this, QPoint(0, 0)) +
                            FScrollBox->mapTo(this, QPoint(0, 0));
    FVRuler->SetOffset(panelAtV.y() + originY);
    const QList<TDesignElement *> &selection = FController->Selection();
    if (selection.isEmpty()) {
        // With nothing selected the mouse is followed, measured from the printable corner and
        // divided by the zoom: 192 pixels at 200% are 96, shown as 2,54.
        const QPoint mouse = FDesignPanel->mapFromGlobal(QCursor::pos()) - QPoint(originX, originY);
        const double x = PixelToMilimeter(static_cast<int>(std::lround(mouse.x() / FPerc)));
        const double y = PixelToMilimeter(static_cast<int>(std::lround(mouse.y() / FPerc)));
        // Off the panel, or in the left or top margin, the marks keep their last place, and the
        // status bar, which reads them back from the rulers, keeps showing it.
        if (mouse.x() > 0 && mouse.y() > 0 && FDesignPanel->rect().contains(mouse + QPoint(originX, originY))) {
            FHRuler->SetPosition(x);
            FVRuler->SetPosition(y);
        }
        FStatusPanels[1]->setText(
            QStringLiteral("Położenie: %1; %2")
                .arg(DesignCentimetres(FHRuler->Position()), DesignCentimetres(FVRuler->Position())));
        FStatusPanels[2]->setText(QStringLiteral("Rozmiar:"));
        FStatusPanels[3]->setText(QStringLiteral("Obiekt:"));
        return;
    }
    TDesignElement *first = selection.first();
    // With a selection its first element is shown instead of the mouse. The rectangle is used
    // without dividing by FPerc, as it is already at 100% zoom.
    const QRectF rect = first->DesignRect();
    const double left = PixelToMilimeter(static_cast<int>(std::lround(rect.left())));
    const double top = PixelToMilimeter(static_cast<int>(std::lround(rect.top())));
    FHRuler->SetPosition(left);
    FVRuler->SetPosition(top);
    FStatusPanels[1]->setText(QStringLiteral("Położenie: %1; %2").arg(DesignCentimetres(left), DesignCentimetres(top)));
    FStatusPanels[2]->setText(
        QStringLiteral("Rozmiar: %1 x %2")
            .arg(DesignCentimetres(PixelToMilimeter(static_cast<int>(std::lround(rect.width())))),
                 DesignCentimetres(PixelToMilimeter(static_cast<int>(std::lround(rect.height()))))));
    // The caption is preferred as the name users know; an element that is no TExtPanel, or has an
    // empty caption, is shown by its object name.
    auto *panel = dynamic_cast<TExtPanel *>(first);
    const QString caption = panel && !panel->Caption().isEmpty() ? panel->Caption() : first->Name();
    FStatusPanels[3]->setText(QStringLiteral("Obiekt: %1").arg(caption));
}
