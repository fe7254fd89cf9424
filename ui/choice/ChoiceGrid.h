#pragma once

// The pick list: a modal dialog around one grid list, with a pager for lists paged on the server,
// and "OK" / "Anuluj". The caller configures it with a data set and its columns, shows it and on
// OK reads the chosen row.
#include "platform/variant/Variant.h"

#include <QDialog>

#include <functional>

class QAction;
class QPushButton;
#include <QStringList>
class TBasePagination;
class TClientDataSet;
class TFilterList;
class TStringList;
class TframeGridWithSearch;
class TframePagination;

class TfrmChoiceGrid : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmChoiceGrid)

public:
    // Whether the chosen row may close the list with OK.
    using TOnValidate = std::function<bool(TClientDataSet *ADataSet)>;

    explicit TfrmChoiceGrid(QWidget *aParent = nullptr);
    ~TfrmChoiceGrid() override;

    TframeGridWithSearch *GridWithSearch() const { return frameGridWithSearch; }
    TframePagination *Pagination() const { return framePagination; }
    QPushButton *OkButton() const { return btnOk; }

    // A list the grid filters and searches itself. AParams are option strings of the grid list
    // (GridWithSearchOptions); its "ComboFilter" and "Selected" are used, an unknown name raises.
    // AlphaFilter is read by no list: the alphabet bar stays hidden.
    void Initialize(TClientDataSet *ADataSet, TStringList *AFields, const QString &AFrameCaption, TFilterList *AFilter,
                    const TVariantArray &AParams, bool AlphaFilter, bool MultiSelect, QAction *AAction, bool ARowSelect,
                    bool OpenDataset, TOnValidate AOnValidate = {}, const QString &AValidateMessage = QString());
    // A list paged on the server by ABasePagination: the pager is shown at page 1 with the user's
    // page size and the driver is wired; the caller sets the driver's data module and data set and
    // fetches the first page. Of AParams only "Selected" is used.
    void Initialize(TClientDataSet *ADataSet, TStringList *AFields, const QString &AFrameCaption, TFilterList *AFilter,
                    const TVariantArray &AParams, TBasePagination &ABasePagination, bool AlphaFilter, bool MultiSelect,
                    QAction *AAction, bool ARowSelect, bool OpenDataset);

    Variant GetValue(const QString &AName) const;
    bool ValueIsNull(const QString &AName) const;
    bool IsEmpty() const;
    QString ListFieldNames(const QString &ASep) const;
    QList<int> GetSelectedIdList() const;
    QList<int> GetAllIdList() const;
    QList<QStringList> GetSelectedFieldList() const;

    // OK is enabled only when the list has a row.
    void UpdateOkButton();
    // Shows the list modally (through the runner tests may install) and answers its result.
    int Execute();

    void done(int aResult) override;

protected:
    void showEvent(QShowEvent *aEvent) override;
    void keyPressEvent(QKeyEvent *aEvent) override;
    // Enter on a tool button of the list (the column chooser, export, print) takes the row as
    // Enter anywhere else in the list does; the buttons answer to a click and to Space.
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QPushButton *btnOk = nullptr;
    QPushButton *btnCancel = nullptr;
    TClientDataSet *fDataSet = nullptr;
    TOnValidate fOnValidate;
    QString fValidateMessage;
    TframeGridWithSearch *frameGridWithSearch = nullptr;
    TframePagination *framePagination = nullptr;
    bool fFinalized = false;
};

// Runs a pick list modally and answers its result. Tests install one that works the list instead;
// returns the one it replaces.
using TChoiceGridRunner = std::function<int(TfrmChoiceGrid &aForm)>;
TChoiceGridRunner SetChoiceGridRunner(TChoiceGridRunner aRunner);
