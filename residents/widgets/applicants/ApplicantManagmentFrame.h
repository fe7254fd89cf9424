#pragma once

#include "residents/widgets/applicants/ApplicantGridItem.h"
#include "ui/widgets/ModalResult.h"

#include <QDialog>

#include <vector>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class TApplicantSearchList;
class TdmMain;

// "Zarządzanie wnioskodawcami": makes an applicant of a resident, attaches a resident to an
// applicant, detaches one from his applicant, or edits the residents an applicant manages.
// Nothing is written before "Zapisz" ("Odłącz"); a change the server refuses is shown and the
// dialog stays open.
class TformApplicantManagment final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TformApplicantManagment)

public:
    // The modal results besides mrOk (attached or detached) and mrCancel.
    static constexpr int mrApplicantCreated = 12;

    TformApplicantManagment(QWidget *aParent, TdmMain *admMain);
    ~TformApplicantManagment() override;

    // Opens the dialog for the person aDriver_ID, modally: mrOk after attaching or detaching,
    // 12 after making a new applicant, mrCancel otherwise (also when the person cannot be read).
    static int ShowMe(int aDriver_ID, TdmMain *admMain);

    // Reads the person and his applicant and sets the dialog up for them; false when nothing
    // could be read (the user was told).
    bool Initialize(int aDriver_ID);

    int OwnerId() const { return FOwner_ID; }
    TApplicantSearchList &Applicants() const { return *FApplicants; }
    TApplicantSearchList &Citizens() const { return *FCitizens; }

    // The handlers, as the controls run them.
    void rbAddToApplicantClick();
    void rbCreateApplicantClick();
    void BitBtn2Click();
    void btnDelClick();
    void btnAddClick();
    void btnExecuteClick();

private:
    void BuildLayout();
    QWidget *BuildAddSheet();
    QWidget *BuildManageSheet();
    QWidget *BuildRemoveSheet();
    void FillStartFields(const TGridItem &aItem);
    void ShowRemoveSheet(const TGridItem &aApplicant);
    void UpdateOwnedButtons();
    bool CheckNewApplicantEmail(const QString &aEmail);
    // "Applicant_SetOwned" with the parameter lines; false (the reason shown) when refused.
    bool SetOwned(const QString &aParams);

    TdmMain *FdmMain = nullptr;
    int fDriver_ID = 0;
    int FOwner_ID = 0;
    bool fInitCitizens = true;
    std::vector<TGridItem> FRows;
    TApplicantSearchList *FApplicants = nullptr;
    TApplicantSearchList *FCitizens = nullptr;

    QGroupBox *gbxSelectedPerson = nullptr;
    QLineEdit *startLastName = nullptr;
    QLineEdit *startFirstName = nullptr;
    QLineEdit *startPESEL = nullptr;
    QLabel *labelStartEmail = nullptr;
    QLineEdit *startEmail = nullptr;
    QRadioButton *rbCreateApplicant = nullptr;
    QRadioButton *rbAddToApplicant = nullptr;
    QTabWidget *pc = nullptr;
    QWidget *tsAdd = nullptr;
    QWidget *tsManage = nullptr;
    QWidget *tsRemove = nullptr;
    TApplicantTree *vtApplicants = nullptr;
    TApplicantTree *vtOwnedPersons = nullptr;
    TApplicantTree *vtCitizens = nullptr;
    QToolButton *btnAdd = nullptr;
    QToolButton *btnDel = nullptr;
    QPushButton *BitBtn2 = nullptr;
    QLineEdit *editRemoveFirstName = nullptr;
    QLineEdit *editRemoveLastName = nullptr;
    QLineEdit *editRemovePESEL = nullptr;
    QPushButton *btnCancel = nullptr;
    QPushButton *btnExecute = nullptr;
};
