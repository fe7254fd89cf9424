/*
 * Lets the user set a report page's paper size, orientation and margins, and writes them back to
 * the page and to the pages its subreports name. Lengths are millimetres in the page and
 * centimetres with a decimal comma in the fields, converted by one formatter and one parser.
 * Filling the form also records the orientation it showed, and applying compares against that
 * record to decide whether pages turn. A shared updating flag keeps the handlers from acting on
 * changes the form makes itself. Accepting checks the fields before the first write, so a refused
 * value leaves the pages as they were and the dialog open.
 */
#include "reports/widgets/designer/PageEditorForm.h"

#include "core/util/UserMessages.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxPrintLayout.h"
#include "platform/report/FrxPrinting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Used both as the size group's fixed height and as the amount the dialog grows or shrinks when
// that group is shown or hidden, so the two stay in step.
constexpr int PageSizeGroupHeight = 101;

// Draws a small sheet with text lines on it. The lines start 6 pixels from the left edge, end 6
// from the right and stand 5 apart: the upright 36 x 48 sheet gets seven, at 8 to 38, the lying
// one five, at 8 to 28.
QPixmap PageOrientationPicture(bool aLandscape)
{
    QPixmap picture(aLandscape ? QSize(48, 36) : QSize(36, 48));
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setBrush(Qt::white);
    painter.setPen(Qt::black);
    // A one-pixel outline is drawn one pixel beyond the rectangle's width and height, so without
    // the adjustment its right and bottom edges would fall outside the picture.
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    for (int line = 8; line < picture.height() - 6; line += 5)
        painter.drawLine(6, line, picture.width() - 7, line);
    return picture;
}

// Adds a caption, an edit and a unit in three neighbouring columns, which is why a second field in
// the same row starts at column 3. The widgets are made without a parent; the grid gives them to
// the widget it is laid out on, so the returned edit is not the caller's to delete.
QLineEdit *PageEditorLength(QGridLayout *aGrid, int aRow, int aColumn, const QString &aCaption, const QString &aName)
{
    auto *label = new QLabel(aCaption);
    auto *edit = new QLineEdit;
    edit->setObjectName(aName);
    edit->setMaximumWidth(70);
    label->setBuddy(edit);
    aGrid->addWidget(label, aRow, aColumn);
    aGrid->addWidget(edit, aRow, aColumn + 1);
    aGrid->addWidget(new QLabel(QStringLiteral("cm")), aRow, aColumn + 2);
    return edit;
}

// Writes a length when the page lacks the property or holds a different value. The tolerance
// absorbs the floating-point noise of dividing by 10 for display and multiplying by 10 when read
// back, so an unchanged length is not written again.
void SetPageLength(TfrxComponent &aPage, const QString &aName, double aMillimetres)
{
    if (!aPage.HasProp(aName) || std::abs(aPage.FloatProp(aName) - aMillimetres) > 1e-9)
        aPage.SetFloatProp(aName, aMillimetres);
}

} // namespace

TPageEditorForm::TPageEditorForm(TfrxReportPage &aPage, QWidget *aParent) : QDialog(aParent), FPage(aPage)
{
    setObjectName(QStringLiteral("PageEditorForm"));
    setWindowTitle(QStringLiteral("Ustawienia strony"));
    auto *layout = new QVBoxLayout(this);

    grpPageSize = new QGroupBox(QStringLiteral("Rozmiar"), this);
    grpPageSize->setObjectName(QStringLiteral("grpPageSize"));
    grpPageSize->setFixedHeight(PageSizeGroupHeight);
    auto *sizeGrid = new QGridLayout(grpPageSize);
    SizeCB = new QComboBox(grpPageSize);
    SizeCB->setObjectName(QStringLiteral("SizeCB"));
    sizeGrid->addWidget(SizeCB, 0, 0, 1, 3);
    WidthE = PageEditorLength(sizeGrid, 1, 0, QStringLiteral("Szerokość"), QStringLiteral("WidthE"));
    HeightE = PageEditorLength(sizeGrid, 2, 0, QStringLiteral("Wysokość"), QStringLiteral("HeightE"));
    layout->addWidget(grpPageSize);

    auto *orientation = new QGroupBox(QStringLiteral("Orientacja"), this);
    auto *orientationLayout = new QHBoxLayout(orientation);
    auto *buttons = new QVBoxLayout;
    PortraitRB = new QRadioButton(QStringLiteral("Pionowa"), orientation);
    PortraitRB->setObjectName(QStringLiteral("PortraitRB"));
    PortraitRB->setChecked(true);
    LandscapeRB = new QRadioButton(QStringLiteral("Pozioma"), orientation);
    LandscapeRB->setObjectName(QStringLiteral("LandscapeRB"));
    buttons->addWidget(PortraitRB);
    buttons->addWidget(LandscapeRB);
    orientationLayout->addLayout(buttons);
    PortraitImg = new QLabel(orientation);
    PortraitImg->setObjectName(QStringLiteral("PortraitImg"));
    PortraitImg->setPixmap(PageOrientationPicture(false));
    LandscapeImg = new QLabel(orientation);
    LandscapeImg->setObjectName(QStringLiteral("LandscapeImg"));
    LandscapeImg->setPixmap(PageOrientationPicture(true));
    orientationLayout->addWidget(PortraitImg);
    orientationLayout->addWidget(LandscapeImg);
    orientationLayout->addStretch();
    layout->addWidget(orientation);

    auto *margins = new QGroupBox(QStringLiteral("Marginesy"), this);
    auto *marginGrid = new QGridLayout(margins);
    MarginLeftE = PageEditorLength(marginGrid, 0, 0, QStringLiteral("Lewy"), QStringLiteral("MarginLeftE"));
    MarginTopE = PageEditorLength(marginGrid, 0, 3, QStringLiteral("Górny"), QStringLiteral("MarginTopE"));
    MarginRightE = PageEditorLength(marginGrid, 1, 0, QStringLiteral("Prawy"), QStringLiteral("MarginRightE"));
    MarginBottomE = PageEditorLength(marginGrid, 1, 3, QStringLiteral("Dolny"), QStringLiteral("MarginBottomE"));
    layout->addWidget(margins);

    auto *box = new QDialogButtonBox(this);
    QPushButton *ok = box->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    box->addButton(QStringLiteral("Anuluj"), QDialogButtonBox::RejectRole);
    connect(box, &QDialogButtonBox::accepted, this, &TPageEditorForm::accept);
    connect(box, &QDialogButtonBox::rejected, this, &TPageEditorForm::reject);
    layout->addWidget(box);

    // Filled before the handlers are connected, so the first values do not count as the user's
    // choices.
    FillFields();
    connect(SizeCB, &QComboBox::activated, this, &TPageEditorForm::SizeChosen);
    // One button's signal is enough: the two exclude each other, so this one toggles with either
    // choice.
    connect(PortraitRB, &QRadioButton::toggled, this, &TPageEditorForm::OrientationChosen);
    connect(WidthE, &QLineEdit::textEdited, this, &TPageEditorForm::SizeTyped);
    connect(HeightE, &QLineEdit::textEdited, this, &TPageEditorForm::SizeTyped);
    resize(289, 285);
}

// Rounds to a hundredth of a centimetre and drops the decimals of a whole number: 210 mm gives
// "21", 297 mm gives "29,70".
QString TPageEditorForm::FormatCentimetres(double aMillimetres)
{
    const double centimetres = aMillimetres / 10.0;
    const double rounded = std::round(centimetres * 100) / 100;
    if (rounded == std::floor(rounded))
        return QString::number(static_cast<qlonglong>(rounded));
    return QString::number(rounded, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

std::optional<double> TPageEditorForm::ParseCentimetres(const QString &aText)
{
    QString text = aText;
    text.remove(QLatin1Char(' '));
    text.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value * 10.0;
}

void TPageEditorForm::SetCanChangePageSize(bool aValue)
{
    // An unchanged value must not go on, or the height would be adjusted a second time.
    if (FCanChangePageSize == aValue)
        return;
    FCanChangePageSize = aValue;
    grpPageSize->setVisible(aValue);
    resize(width(), aValue ? height() + PageSizeGroupHeight : height() - PageSizeGroupHeight);
}

void TPageEditorForm::FillFields()
{
    FUpdating = true;
    SizeCB->clear();
    int custom = -1;
    int chosen = -1;
    for (const TfrxPaper &paper : FrxPrinterPapers(FrxDefaultPrinterName())) {
        SizeCB->addItem(paper.Name, paper.Code);
        if (paper.Code == FPage.PaperSize())
            chosen = SizeCB->count() - 1;
        if (paper.Code == 256)
            custom = SizeCB->count() - 1;
    }
    // A printer's list may lack code 256, so the custom entry is added here; the selection below
    // then has an entry to fall back on when the page's paper is not listed.
    if (custom < 0) {
        SizeCB->addItem(QStringLiteral("Własny"), 256);
        custom = SizeCB->count() - 1;
    }
    SizeCB->setCurrentIndex(chosen >= 0 ? chosen : custom);
    WidthE->setText(FormatCentimetres(FPage.PaperWidth()));
    HeightE->setText(FormatCentimetres(FPage.PaperHeight()));
    // A page that names no orientation but is wider than tall (a card) is shown lying, as it prints.
    const bool landscape =
        FPage.Landscape() || (!FPage.HasProp(u"Orientation") && FPage.PaperWidth() > FPage.PaperHeight());
    // Apply turns pages when the choice differs from this. An 85 x 54 mm card without an
    // orientation is shown lying, and leaving it so writes no orientation to it.
    FShownLandscape = landscape;
    LandscapeRB->setChecked(landscape);
    PortraitRB->setChecked(!landscape);
    PortraitImg->setVisible(!landscape);
    LandscapeImg->setVisible(landscape);
    MarginLeftE->setText(FormatCentimetres(FPage.LeftMargin()));
    MarginTopE->setText(FormatCentimetres(FPage.TopMargin()));
    MarginRightE->setText(FormatCentimetres(FPage.RightMargin()));
    MarginBottomE->setText(FormatCentimetres(FPage.BottomMargin()));
    FUpdating = false;
}

// Puts the chosen paper's size into the fields, laid to match the orientation: 210 x 297 mm in
// landscape gives "29,70" across and "21" down. The custom entry, or a code without a known size,
// leaves the typed lengths alone.
void TPageEditorForm::SizeChosen()
{
    if (FUpdating)
        return;
    FUpdating = true;
    const int code = SizeCB->currentData().toInt();
    const QSizeF size = code == 256 ? QSizeF() : FrxPaperSize(code);
    if (size.isValid() && !size.isEmpty()) {
        const bool landscape = LandscapeRB->isChecked();
        const double shortSide = std::min(size.width(), size.height());
        const double longSide = std::max(size.width(), size.height());
        WidthE->setText(FormatCentimetres(landscape ? longSide : shortSide));
        HeightE->setText(FormatCentimetres(landscape ? shortSide : longSide));
    }
    FUpdating = false;
}

void TPageEditorForm::OrientationChosen()
{
    const bool landscape = LandscapeRB->isChecked();
    PortraitImg->setVisible(!landscape);
    LandscapeImg->setVisible(landscape);
    if (FUpdating)
        return;
    // The typed size turns with the paper: landscape has the longer side across.
    const std::optional<double> width = ParseCentimetres(WidthE->text());
    const std::optional<double> height = ParseCentimetres(HeightE->text());
    // Swaps when the sides contradict the orientation: 21 by 29,7 in landscape becomes 29,7 by 21.
    // Equal sides or an unreadable field are left as they are.
    if (width && height && (landscape ? *width < *height : *width > *height)) {
        FUpdating = true;
        WidthE->setText(FormatCentimetres(*height));
        HeightE->setText(FormatCentimetres(*width));
        FUpdating = false;
    }
    // A listed paper's exact size replaces the swapped lengths; for the custom entry the swap
    // stands. The flag has to be down again by now, or this call would return at once.
    SizeChosen();
}

void TPageEditorForm::SizeTyped()
{
    if (FUpdating || SizeCB->count() == 0)
        return;
    FUpdating = true;
    SizeCB->setCurrentIndex(0);
    FUpdating = false;
}

bool TPageEditorForm::Apply()
{
    // The values are kept in millimetres. The writes below pick them by index, so the order of the
    // rows matters: width, height, then left, top, right and bottom margin.
    struct TField
    {
        QLineEdit *Edit;
        const char *Caption;
        bool Size;
        double Value;
    } fields[] = {{WidthE, "Szerokość", true, 0},    {HeightE, "Wysokość", true, 0},
                  {MarginLeftE, "Lewy", false, 0},   {MarginTopE, "Górny", false, 0},
                  {MarginRightE, "Prawy", false, 0}, {MarginBottomE, "Dolny", false, 0}};
    for (TField &field : fields) {
        const std::optional<double> value = ParseCentimetres(field.Edit->text());
        // A paper side must be above zero, while a margin may be zero.
        if (!value || (field.Size ? *value <= 0 : *value < 0)) {
            UserMessages().ShowError(
                QStringLiteral("Nieprawidłowa wartość: %1.").arg(QString::fromUtf8(field.Caption)));
            field.Edit->setFocus();
            return false;
        }
        field.Value = *value;
    }
    const bool landscape = LandscapeRB->isChecked();
    // Only a changed orientation turns a page; kept, it leaves every page as it lies.
    const bool turned = landscape != FShownLandscape;
    const int paperSize = SizeCB->currentData().toInt();
    auto applyTo = [&](TfrxReportPage &aPage) {
        if (turned && aPage.Landscape() != landscape)
            aPage.SetLandscape(landscape);
        if (FCanChangePageSize) {
            // With nothing selected the code reads as 0 and is not written. The lengths are
            // written after the code, so the typed ones have the last word.
            if (paperSize > 0 && aPage.PaperSize() != paperSize)
                aPage.SetPaperSize(paperSize);
            SetPageLength(aPage, QStringLiteral("PaperWidth"), fields[0].Value);
            SetPageLength(aPage, QStringLiteral("PaperHeight"), fields[1].Value);
        } else if (turned && landscape != (aPage.PaperWidth() > aPage.PaperHeight()) &&
                   aPage.PaperWidth() != aPage.PaperHeight()) {
            // Orientation alone turns the paper.
            const double width = aPage.PaperWidth();
            // The old width is saved first because this write replaces it: 210 x 297 turned to
            // landscape becomes 297 x 210. The sides are compared after the orientation was set,
            // so paper that already lies the right way is not swapped back.
            SetPageLength(aPage, QStringLiteral("PaperWidth"), aPage.PaperHeight());
            SetPageLength(aPage, QStringLiteral("PaperHeight"), width);
        }
        SetPageLength(aPage, QStringLiteral("LeftMargin"), fields[2].Value);
        SetPageLength(aPage, QStringLiteral("TopMargin"), fields[3].Value);
        SetPageLength(aPage, QStringLiteral("RightMargin"), fields[4].Value);
        SetPageLength(aPage, QStringLiteral("BottomMargin"), fields[5].Value);
    };
    applyTo(FPage);
    // Pages named by this page's subreports take the same settings. A page named twice is not
    // turned twice, since after the first pass its sides already agree with the orientation.
    auto *report = dynamic_cast<TfrxReport *>(FPage.Root());
    if (report)
        FPage.ForEach([&](TfrxComponent &aObject) {
            if (auto *subreport = dynamic_cast<TfrxSubreport *>(&aObject))
                if (TfrxReportPage *page = report->FindPage(subreport->PageName()); page && page != &FPage)
                    applyTo(*page);
            return true;
        });
    return true;
}

// Closes the dialog once the values are applied; after a refused one it stays open with the focus
// in the field to correct.
void TPageEditorForm::accept()
{
    if (Apply())
        QDialog::accept();
}
