#pragma once

#include <QWidget>

class QTreeWidget;
class TdmMain;

// The residents whose cards an applicant manages, with their cards, read-only: one row per card
// (a resident without a card has one row without card data).
class TframeApplicantPersons final : public QWidget
{
    Q_OBJECT

public:
    explicit TframeApplicantPersons(QWidget *aParent = nullptr);

    // Fills the list from "PLAN_Driver_ApplicantPersons" for the applicant aPersonId; a failed read
    // leaves it empty (the data module told the user).
    void PrepareInterface(int aPersonId, TdmMain *admMain);

private:
    QTreeWidget *lvPersons = nullptr;
};
