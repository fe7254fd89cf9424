/*
 * Builds a dialog out of plain Qt widgets and measures the seconds until its body first paints.
 * BareEditorFormOnce starts the clock, nests a splitter, tabs and a scroll area, and puts in the
 * two groups, which place their rows through AddEdit and DatePicker. The inner widgets are made
 * without a parent and get one when a layout or container takes them in, so the dialog ends up
 * owning them and frees them on return. A QApplication must exist before the call.
 */
#pragma once

// A yardstick for the person editor: the widgets its main sheet shows when it opens (a splitter
// with the side panel, the sheets' tab bar, the personal data and PESEL groups in a scroll area:
// 20 labels, 16 edits, 11 check boxes, 3 date edits, a note, 2 radio and 3 push buttons, 4 tool
// buttons, the address tabs), made, filled, laid out and painted by Qt alone, with nothing of the
// program's in between. What Qt needs for these widgets is the least any editor showing them pays.
#include "bench/FirstPaint.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QDialog>
#include <QElapsedTimer>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace bench {

namespace bare {

// The picker comes back without a parent, so the caller must add it to a layout. Its check box and
// edit already belong to it through the row layout.
inline QWidget *DatePicker(const QDate &aDate)
{
    auto *picker = new QWidget;
    auto *row = new QHBoxLayout(picker);
    row->setContentsMargins(0, 0, 0, 0);
    auto *check = new QCheckBox;
    check->setChecked(true);
    auto *edit = new QDateTimeEdit;
    edit->setCalendarPopup(true);
    // The calendar popup needs a format with a date in it; 17 May 1970 shows as 1970-05-17.
    edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    edit->setDate(aDate);
    row->addWidget(check);
    row->addWidget(edit, 1);
    return picker;
}

// Appends a caption and its edit below what the grid already holds. A new QGridLayout already
// counts one row, so the first pair goes to row 1 and row 0 stays empty.
inline void AddEdit(QGridLayout *aGrid, const QString &aCaption, const QString &aText)
{
    // Read once, before anything is added: the label makes rowCount grow, so a second call for the
    // edit would put it one row below its caption.
    const int row = aGrid->rowCount();
    auto *edit = new QLineEdit(aText);
    auto *label = new QLabel(aCaption);
    label->setBuddy(edit);
    aGrid->addWidget(label, row, 0);
    aGrid->addWidget(edit, row, 1);
}

inline QGroupBox *PersonalGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" Dane osobowe "));
    auto *grid = new QGridLayout(group);
    AddEdit(grid, QStringLiteral("Imię:"), QStringLiteral("Janina"));
    AddEdit(grid, QStringLiteral("Nazwisko:"), QStringLiteral("Kowalska-Wiśniewska"));
    auto *address = new QTabWidget;
    auto *place = new QWidget;
    auto *placeGrid = new QGridLayout(place);
    AddEdit(placeGrid, QStringLiteral("Ulica:"), QStringLiteral("Marszałkowska"));
    AddEdit(placeGrid, QStringLiteral("Nr domu:"), QStringLiteral("12a"));
    AddEdit(placeGrid, QStringLiteral("Nr lokalu:"), QStringLiteral("7"));
    AddEdit(placeGrid, QStringLiteral("Kod i miejscowość:"), QStringLiteral("00-001"));
    // The town goes beside the postcode, in the row the last AddEdit made: four pairs fill rows 1
    // to 4, rowCount is 5, and 5 - 1 is 4.
    placeGrid->addWidget(new QLineEdit(QStringLiteral("Warszawa")), placeGrid->rowCount() - 1, 2);
    address->addTab(place, QStringLiteral("Adres zameldowania"));
    address->addTab(new QWidget, QStringLiteral("Adres zamieszkania"));
    grid->addWidget(address, grid->rowCount(), 0, 1, 2);
    grid->addWidget(new QCheckBox(QStringLiteral("adres zameldowania inny niż zamieszkania")), grid->rowCount(), 0, 1,
                    2);
    AddEdit(grid, QStringLiteral("Telefon:"), QStringLiteral("22 555 01 02"));
    AddEdit(grid, QStringLiteral("Telefon komórkowy:"), QStringLiteral("600 100 200"));
    AddEdit(grid, QStringLiteral("E-mail:"), QStringLiteral("janina.kowalska@example.pl"));
    // Kept for both cells, as in AddEdit; it is 8 here, since the names, address tabs, check box
    // and contact edits fill rows 1 to 7.
    const int birth = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Data urodzenia:")), birth, 0);
    grid->addWidget(DatePicker(QDate(1970, 5, 17)), birth, 1);
    AddEdit(grid, QStringLiteral("Miejsce urodzenia:"), QStringLiteral("Kraków"));
    AddEdit(grid, QStringLiteral("Obywatelstwo:"), QStringLiteral("polskie"));
    AddEdit(grid, QStringLiteral("Nr dowodu osobistego:"), QStringLiteral("ABC123456"));
    AddEdit(grid, QStringLiteral("Wydany przez:"), QStringLiteral("Prezydent m.st. Warszawy"));
    AddEdit(grid, QStringLiteral("Nr paszportu:"), QStringLiteral("EA1234567"));
    auto *note = new QPlainTextEdit(QStringLiteral("Uwagi do mieszkańca"));
    note->setMaximumHeight(60);
    const int noteRow = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("Uwagi:")), noteRow, 0);
    grid->addWidget(note, noteRow, 1);
    grid->addWidget(new QCheckBox(QStringLiteral("zgoda na przetwarzanie danych")), grid->rowCount(), 0, 1, 2);
    return group;
}

inline QGroupBox *PeselGroup()
{
    auto *group = new QGroupBox(QStringLiteral(" PESEL "));
    auto *grid = new QGridLayout(group);
    AddEdit(grid, QStringLiteral("PESEL:"), QStringLiteral("70051712345"));
    // This layout has no widget yet; its radio buttons become children of the group when the grid
    // takes it in below. Sharing that parent makes them exclusive, and neither starts checked.
    auto *kind = new QHBoxLayout;
    kind->addWidget(new QRadioButton(QStringLiteral("PESEL")));
    kind->addWidget(new QRadioButton(QStringLiteral("NIP")));
    grid->addLayout(kind, grid->rowCount(), 0, 1, 2);
    for (const QString &caption : {QStringLiteral("Od:"), QStringLiteral("Do:")}) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(caption), row, 0);
        grid->addWidget(DatePicker(QDate(2025, 1, 1)), row, 1);
    }
    // rowCount is asked anew on each pass, so the boxes stack in rows 5 to 10, after the number,
    // the radio buttons and the two dates.
    for (int i = 0; i < 6; ++i)
        grid->addWidget(new QCheckBox(QStringLiteral("Atrybut %1").arg(i + 1)), grid->rowCount(), 0, 1, 2);
    auto *buttons = new QHBoxLayout;
    for (const QString &caption : {QStringLiteral("Zdjęcie"), QStringLiteral("Podpis"), QStringLiteral("Skanuj")})
        buttons->addWidget(new QPushButton(caption));
    for (int i = 0; i < 3; ++i)
        buttons->addWidget(new QToolButton);
    grid->addLayout(buttons, grid->rowCount(), 0, 1, 2);
    return group;
}

} // namespace bare

// From the first widget made to the first painted frame (s).
inline double BareEditorFormOnce()
{
    QElapsedTimer timer;
    timer.start();
    QDialog window;
    auto *outer = new QVBoxLayout(&window);
    auto *splitter = new QSplitter;
    outer->addWidget(splitter);
    auto *side = new QFrame;
    side->setFrameShape(QFrame::StyledPanel);
    auto *sideColumn = new QVBoxLayout(side);
    sideColumn->addWidget(new QLabel(QStringLiteral("Mieszkaniec")));
    sideColumn->addWidget(new QToolButton);
    sideColumn->addStretch(1);
    splitter->addWidget(side);
    auto *body = new QWidget;
    auto *bodyColumn = new QVBoxLayout(body);
    auto *sheets = new QTabWidget;
    auto *scroll = new QScrollArea;
    // Lets the content follow the viewport's width, so that the 3 to 2 stretch of the columns
    // shares out whatever room the window gives.
    scroll->setWidgetResizable(true);
    auto *content = new QWidget;
    auto *columns = new QHBoxLayout(content);
    columns->addWidget(bare::PersonalGroup(), 3);
    auto *right = new QVBoxLayout;
    right->addWidget(bare::PeselGroup());
    right->addStretch(1);
    columns->addLayout(right, 2);
    scroll->setWidget(content);
    sheets->addTab(scroll, QStringLiteral("Dane podstawowe"));
    // These twelve pages are empty and add only their tabs; the first sheet stays the current one.
    for (const QString &caption :
         {QStringLiteral("Dokumenty"), QStringLiteral("Karty"), QStringLiteral("Ulgi"), QStringLiteral("Grupy"),
          QStringLiteral("Zatrudnienie"), QStringLiteral("OSK"), QStringLiteral("Udostępnianie danych"),
          QStringLiteral("Wiadomości"), QStringLiteral("Historia"), QStringLiteral("Załączniki"), QStringLiteral("WWW"),
          QStringLiteral("Profil")})
        sheets->addTab(new QWidget, caption);
    bodyColumn->addWidget(sheets);
    splitter->addWidget(body);
    window.setWindowTitle(QStringLiteral("Edycja..."));
    ShowUntilPainted(window, *body);
    // Read before the dialog is destroyed, so tearing the widgets down is not counted; 250,000,000
    // ns gives 0.25.
    return timer.nsecsElapsed() / 1e9;
}

} // namespace bench
