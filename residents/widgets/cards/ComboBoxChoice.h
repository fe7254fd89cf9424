#pragma once

#include <QDialog>
#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

class QComboBox;
class QLabel;
class QPushButton;

// One entry of the choice: its text and the value it stands for.
struct TComboBoxChoiceOption
{
    QString Text;
    QVariant Object;
};

// "Wybierz...": one text over a drop-down list and "OK".
class TfrmcomboBoxChoice final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmcomboBoxChoice)

public:
    explicit TfrmcomboBoxChoice(QWidget *aParent = nullptr);
    ~TfrmcomboBoxChoice() override;

    QString DialogText() const;
    void SetDialogText(const QString &aValue);
    QList<TComboBoxChoiceOption> Options() const;
    // The list's entries replaced; the first one selected when there is any.
    void SetOptions(const QList<TComboBoxChoiceOption> &aValue);
    // The value of the selected entry; invalid when none is selected.
    QVariant Selected() const;

private:
    QLabel *lbCaption;
    QComboBox *ComboBox1;
    QPushButton *Button1;
};

// Runs the choice modally and answers its result; tests install one that answers it. Returns the
// one it replaces.
using TComboBoxChoiceRunner = std::function<int(TfrmcomboBoxChoice &aForm)>;
TComboBoxChoiceRunner SetComboBoxChoiceRunner(TComboBoxChoiceRunner aRunner);
int RunComboBoxChoice(TfrmcomboBoxChoice &aForm);
