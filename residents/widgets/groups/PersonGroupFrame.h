#pragma once

#include "core/objects/FilterList.h"
#include "ui/editors/BaseEditorFrame.h"
#include "ui/editors/ControlErrorFrame.h"

#include <memory>

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QToolButton;
class TClientDataSet;
class TPersonGroupTypePagination;

namespace PersonGroups {
class TPersonGroup;
}

// The editor of a resident group: its type (picked from the types' list with "..." or by typing
// a letter or digit into the type field), "Nazwa" (required, at most 60 characters), "Opis" (at
// most 600), "tylko do odczytu" (shown only) and "Strona analityczna - pokaż na początku listy".
// A protected group, or a read-only window, shows everything read-only; a protected group shows
// the last flag ticked.
class TframePersonGroup final : public TframeBaseEditor
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePersonGroup)

public:
    static constexpr int NameMaxLength = 60;
    static constexpr int DescriptionMaxLength = 600;

    explicit TframePersonGroup(QWidget *aParent = nullptr);
    ~TframePersonGroup() override;

    TErrorFrameList &Errors() { return fErrors; }
    // The hosting window's position, -1 when the frame is not in a window.
    int ParentLeft() const;
    int ParentTop() const;
    int PersonGroupTypeID() const { return FPersonGroupTypeID; }

    void Clear() override;
    void GetValuesFromInterface(TDatabaseItem *DatabaseItem) override;
    // The trimmed name and the trimmed type name must both be given.
    bool Validate() override;

    // Opens the type pick list ("Wybierz typ grupę"); on OK the group takes the chosen type.
    void bitbtnChoicePersonGroupTypeClick();

protected:
    void DoPrepareInterface(TDatabaseItem *DatabaseItem, bool AReadOnly) override;
    bool eventFilter(QObject *aWatched, QEvent *aEvent) override;

private:
    QCheckBox *cbReadOnly;
    QLineEdit *edPersonGroupTypeName;
    QToolButton *bitbtnChoicePersonGroupType;
    QLineEdit *edName;
    QPlainTextEdit *mDescription;
    QCheckBox *cbTopOfList;
    int FPersonGroupTypeID = 0;
    std::unique_ptr<PersonGroups::TPersonGroup> FPersonGroup;
    TFilterList FFilter;
    TClientDataSet *FPersonGroupTypeDataSet = nullptr;
    std::unique_ptr<TPersonGroupTypePagination> FPersonGroupTypesPagination;
    TErrorFrameList fErrors;
};

// Whether a key typed into the type field opens the type pick list: a digit, a letter a to z
// (either case) or one of ó ą ć ę ł ń ś ź ż.
bool OpensTypeChoice(const QString &aKeyText);
