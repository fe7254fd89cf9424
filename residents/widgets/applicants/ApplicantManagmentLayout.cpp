// The applicant dialog's controls, named and captioned as the form resource has them.
#include "residents/widgets/applicants/ApplicantManagmentFrame.h"
#include "residents/widgets/applicants/ApplicantSearchList.h"
#include "ui/widgets/CommonDM.h"
#include "ui/widgets/IconTable.h"
#include "ui/widgets/Named.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Marks a field that can't be typed into by giving it the palette's tooltip background. The edit
// has no parent yet; it gets one when the layout it is put in is installed on a widget.
QLineEdit *ReadOnlyEdit(const char *aName)
{
    auto *edit = Named(new QLineEdit, aName);
    edit->setReadOnly(true);
    // The palette is changed in a copy and set back, so only the Base role differs and the other
    // colours stay as the widget had them.
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    edit->setPalette(palette);
    return edit;
}

// The button shows only a picture, so aHint is its only wording for the user. aGlyph is an index
// into the imglGlossaryBaseFrame image list.
QToolButton *GlyphButton(const char *aName, int aGlyph, const QString &aHint)
{
    auto *button = Named(new QToolButton, aName);
    button->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(aGlyph));
    button->setIconSize(QSize(16, 16));
    button->setToolTip(aHint);
    return button;
}

// The names of one list's search and pager controls, in the order of TApplicantSearchControls.
struct TSearchNames
{
    // Callers fill these by position with plain strings, so swapping two members would still
    // compile and give two controls each other's names.
    const char *Search, *SearchButton, *Tree, *First, *Prev, *Page, *PageCount, *Next, *Last, *RecordCount;
};

// A search box above a list and a pager below it; answers the box's group and fills aControls.
QGroupBox *SearchListGroup(const QString &aCaption, const TSearchNames &aNames, TApplicantSearchControls &aControls,
                           QWidget *aExtraButton = nullptr)
{
    // The group starts without a parent; the sheet that places it in its layout takes it over.
    auto *group = new QGroupBox(aCaption);
    auto *search = new QHBoxLayout;
    aControls.Search = Named(new QLineEdit, aNames.Search);
    aControls.Search->setPlaceholderText(QStringLiteral("szukaj..."));
    aControls.SearchButton = GlyphButton(aNames.SearchButton, ggFind, QStringLiteral("Wyszukaj"));
    search->addWidget(aControls.Search, 1);
    search->addWidget(aControls.SearchButton);
    // The extra button shares the search row, to the right of the search button; null leaves the
    // row with the box and its button only.
    if (aExtraButton)
        search->addWidget(aExtraButton);
    aControls.Tree = Named(new TApplicantTree, aNames.Tree);
    auto *pager = new QHBoxLayout;
    aControls.First = GlyphButton(aNames.First, ggFirst, QStringLiteral("Pierwsza strona"));
    aControls.Prev = GlyphButton(aNames.Prev, ggPrior, QStringLiteral("Poprzednia strona"));
    aControls.Page = Named(new QLineEdit, aNames.Page);
    aControls.Page->setFixedWidth(48);
    aControls.Page->setAlignment(Qt::AlignRight);
    // This text and the record count below are only starting values. The search list rewrites the
    // page count as soon as it is constructed, but the record count not before the first counting
    // search.
    aControls.PageCount = Named(new QLabel(QStringLiteral("/ 0")), aNames.PageCount);
    aControls.Next = GlyphButton(aNames.Next, ggNext, QStringLiteral("Następna strona"));
    aControls.Last = GlyphButton(aNames.Last, ggLast, QStringLiteral("Ostatnia strona"));
    aControls.RecordCount = Named(new QLabel(QStringLiteral("Liczba rekordów: 0")), aNames.RecordCount);
    // The casts give the braced list a single element type; a range-for can't deduce one from a
    // mix of button, edit and label pointers.
    for (QWidget *control : {static_cast<QWidget *>(aControls.First), static_cast<QWidget *>(aControls.Prev),
                             static_cast<QWidget *>(aControls.Page), static_cast<QWidget *>(aControls.PageCount),
                             static_cast<QWidget *>(aControls.Next), static_cast<QWidget *>(aControls.Last)})
        pager->addWidget(control);
    pager->addStretch(1);
    pager->addWidget(aControls.RecordCount);
    // Creating the layout on the group is what makes the group the parent of the controls: the
    // search and pager rows were built loose and pass their widgets on when they are added here.
    // Only the tree has a stretch factor, so it takes the spare height.
    auto *layout = new QVBoxLayout(group);
    layout->addLayout(search);
    layout->addWidget(aControls.Tree, 1);
    layout->addLayout(pager);
    return group;
}

} // namespace

// Builds the sheet with the applicant search. The controls struct is a local, which is enough
// because TApplicantSearchList keeps its own copy of the pointers. FdmMain must be set before this
// runs, as the list takes the pointer as it is now.
QWidget *TformApplicantManagment::BuildAddSheet()
{
    TApplicantSearchControls controls;
    QGroupBox *group =
        SearchListGroup(QStringLiteral("Wnioskodawcy"),
                        {"editSearch", "bitbtnSearch", "vtApplicants", "bitbtnFirstPage", "bitbtnPrevPage", "edPage",
                         "lbPageCount", "bitbtnNextPage", "bitbtnLastPage", "labelApplicantCount"},
                        controls);
    vtApplicants = controls.Tree;
    // 62 makes this list search applicants. The dialog is its QObject parent and so destroys it.
    FApplicants = new TApplicantSearchList(this, controls, 62, FdmMain);
    auto *sheet = Named(new QWidget, "tsAdd");
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(group);
    return sheet;
}

// Puts two lists on one sheet: the attached persons above, a plain tree with add and remove
// buttons, and the paged search of residents below. Only the lower one gets a
// TApplicantSearchList; the upper tree is created empty and has no pager.
QWidget *TformApplicantManagment::BuildManageSheet()
{
    auto *owned = new QGroupBox(QStringLiteral("Osoby dołączone"));
    vtOwnedPersons = Named(new TApplicantTree, "vtOwnedPersons");
    btnAdd = Named(new QToolButton, "btnAdd");
    btnAdd->setIcon(dmCommon().imglButtons16.Icon(bgAdd));
    btnDel = Named(new QToolButton, "btnDel");
    btnDel->setIcon(dmCommon().imglButtons16.Icon(bgRemove));
    auto *ownedButtons = new QVBoxLayout;
    ownedButtons->addWidget(btnAdd);
    ownedButtons->addWidget(btnDel);
    ownedButtons->addStretch(1);
    auto *ownedLayout = new QHBoxLayout(owned);
    ownedLayout->addWidget(vtOwnedPersons, 1);
    ownedLayout->addLayout(ownedButtons);

    // Created before the citizens group because SearchListGroup places it in that group's search
    // row.
    BitBtn2 = Named(new QPushButton, "BitBtn2");
    BitBtn2->setIcon(dmCommon().imglGlossaryBaseFrame.Icon(ggUp));
    TApplicantSearchControls controls;
    // The names go by position, which matters here because several say nothing about their role:
    // BitBtn1 is the search button, BitBtn3 and BitBtn4 are first and previous page, Edit2 is the
    // page box, Label4 the page count, BitBtn5 and BitBtn6 next and last page.
    QGroupBox *citizens = SearchListGroup(QStringLiteral("Mieszkańcy"),
                                          {"editSearchCitizen", "BitBtn1", "vtCitizens", "BitBtn3", "BitBtn4", "Edit2",
                                           "Label4", "BitBtn5", "BitBtn6", "labelCitizenCount"},
                                          controls, BitBtn2);
    vtCitizens = controls.Tree;
    // 60 makes this list search residents; apart from the controls it works as the applicant list
    // does.
    FCitizens = new TApplicantSearchList(this, controls, 60, FdmMain);
    auto *sheet = Named(new QWidget, "tsManage");
    auto *layout = new QVBoxLayout(sheet);
    // The two groups share the height about 2 to 3: of 500 pixels, roughly 200 go to the attached
    // persons and 300 to the search.
    layout->addWidget(owned, 2);
    layout->addWidget(citizens, 3);
    return sheet;
}

// Only shows whom the removal concerns, in three read-only fields that are created empty here.
// There is no search on this sheet, so it needs no data module.
QWidget *TformApplicantManagment::BuildRemoveSheet()
{
    auto *group = new QGroupBox(QStringLiteral("  Wnioskodawca  "));
    editRemoveFirstName = ReadOnlyEdit("editRemoveFirstName");
    editRemoveLastName = ReadOnlyEdit("editRemoveLastName");
    editRemovePESEL = ReadOnlyEdit("editRemovePESEL");
    auto *form = new QFormLayout(group);
    form->addRow(QStringLiteral("Imię"), editRemoveFirstName);
    form->addRow(QStringLiteral("Nazwisko"), editRemoveLastName);
    form->addRow(QStringLiteral("PESEL"), editRemovePESEL);
    auto *sheet = Named(new QWidget, "tsRemove");
    auto *layout = new QVBoxLayout(sheet);
    layout->addWidget(group);
    layout->addStretch(1);
    return sheet;
}

// Creates the controls and stores them in the members, so code that uses those pointers has to run
// after it. It is meant to run once per dialog, since a widget that already has a layout does not
// accept a second one.
void TformApplicantManagment::BuildLayout()
{
    setWindowTitle(QStringLiteral("Zarządzanie wnioskodawcami"));
    gbxSelectedPerson = Named(new QGroupBox(QStringLiteral("  Mieszkaniec  ")), "gbxSelectedPerson");
    startLastName = ReadOnlyEdit("startLastName");
    startFirstName = ReadOnlyEdit("startFirstName");
    startPESEL = ReadOnlyEdit("startPESEL");
    rbCreateApplicant =
        Named(new QRadioButton(QStringLiteral("Utwórz wnioskodawcę z mieszkańca")), "rbCreateApplicant");
    rbAddToApplicant = Named(new QRadioButton(QStringLiteral(" Dodaj mieszkańca do wnioskodawcy")), "rbAddToApplicant");
    // Radio buttons under one parent exclude each other, and both end up in gbxSelectedPerson.
    // Checking one here means a choice is in force from the start.
    rbAddToApplicant->setChecked(true);
    labelStartEmail = Named(new QLabel(QStringLiteral("e-mail")), "labelStartEmail");
    startEmail = Named(new QLineEdit, "startEmail");
    auto *names = new QFormLayout;
    names->addRow(QStringLiteral("Nazwisko"), startLastName);
    names->addRow(QStringLiteral("Imię"), startFirstName);
    names->addRow(QStringLiteral("PESEL"), startPESEL);
    names->addRow(labelStartEmail, startEmail);
    auto *choices = new QVBoxLayout;
    choices->addWidget(rbCreateApplicant);
    choices->addWidget(rbAddToApplicant);
    choices->addStretch(1);
    auto *person = new QHBoxLayout(gbxSelectedPerson);
    person->addLayout(names, 1);
    person->addLayout(choices);
    // Label and field are hidden one by one, because hiding the field alone would leave its label
    // standing in the form. Code that shows the address has to show both.
    labelStartEmail->hide();
    startEmail->hide();

    pc = Named(new QTabWidget, "pc");
    tsAdd = BuildAddSheet();
    tsManage = BuildManageSheet();
    tsRemove = BuildRemoveSheet();
    // The order of these calls fixes the tab indexes: 0 for tsAdd, 1 for tsManage, 2 for tsRemove.
    // The captions differ from the object names, tsManage being shown as "Utwórz".
    pc->addTab(tsAdd, QStringLiteral("Dodaj"));
    pc->addTab(tsManage, QStringLiteral("Utwórz"));
    pc->addTab(tsRemove, QStringLiteral("Usuń"));

    btnCancel = Named(new QPushButton(QStringLiteral("Anuluj")), "btnCancel");
    btnCancel->setIcon(dmCommon().imglButtons16.Icon(bgCancel));
    btnExecute = Named(new QPushButton(QStringLiteral("Zapisz")), "btnExecute");
    btnExecute->setIcon(dmCommon().imglButtons16.Icon(bgSave));
    // In a QDialog a push button is auto-default unless told otherwise. Both switches are off so
    // that Enter in a search or page box does not also press this button and save.
    btnExecute->setDefault(false);
    btnExecute->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnExecute);
    buttons->addWidget(btnCancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(gbxSelectedPerson);
    // The tabs take the spare height, so the person box and the button row keep their size when
    // the dialog grows.
    layout->addWidget(pc, 1);
    layout->addLayout(buttons);
    resize(681, 660);
}
