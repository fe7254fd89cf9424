#pragma once

#include "core/dictionaries/BasicParamKind.h"
#include "ui/editors/ControlErrorFrame.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TBasicParam;
class TBasicParamList;

// Every entry of one dictionary kind edited at once: the user adds, renames and deletes entries in
// the list ("Edytowalne" and the read-only ones apart) and "Zapisz" writes the whole list. A save
// that fails keeps every edit in the dialog.
class TManageBasicParamsForm final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TManageBasicParamsForm)

public:
    static inline const QString NameErrorMessage = QStringLiteral("Nazwa|Pole nie może być puste.|0");

    TManageBasicParamsForm(QWidget *aOwner, TBasicParamKind aParamKind);
    ~TManageBasicParamsForm() override;

    // -1 when not closed by "Zapisz"; else the Id of the selected entry, 0 when none is selected.
    static int Execute(const QString &aCaption, TBasicParamKind aParamKind, int ItemID, bool aReadOnly,
                       const QString &aDescription = {});

    // Reads the kind's entries and fills the list; false when they could not be read.
    bool Load(int ItemID, bool aReadOnly);
    TBasicParamList *BasicParams() const { return fBasicParams.get(); }
    // The list item of the first entry named aText (letter case ignored); nullptr when none.
    QTreeWidgetItem *FindItem(const QString &aText) const;
    TBasicParam *SelectedParam() const;

    void btnAddClick();
    void btnReplaceClick();
    void btnDeleteClick();
    // "Zapisz": true when the list was written and the dialog closed.
    bool Button4Click();

private:
    void Fill(int ItemID);
    void AddListItem(TBasicParam *aParam, bool aSelect);
    void Sort();
    void SelectionChanged();
    QTreeWidgetItem *Group(bool aReadOnly) const;

    QTreeWidget *lvBasicParams;
    QLineEdit *edBasicParamName;
    QLabel *lDescription;
    QPlainTextEdit *edBasicParamDescription;
    QPushButton *btnAdd;
    QPushButton *btnReplace;
    QPushButton *btnDelete;
    QPushButton *Button4;
    QPushButton *Button5;
    QPushButton *btnRides;
    std::unique_ptr<TBasicParamList> fBasicParams;
    TErrorFrameList fErrors;
    TBasicParamKind fKind;
    bool fReadOnly = false;
    QString FNewDescription;
    int FParamId = 0;
};
