#pragma once

#include "platform/variant/Variant.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class TDatabaseItem;
class TframeGlossaryBase;

// A read-only browse list of the versions the server keeps of one object: who saved each, when and
// why. Versions can be compared with the one before them and restored; nothing is added, edited or
// deleted here.
class TframeHistoryGlossary final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeHistoryGlossary)

public:
    explicit TframeHistoryGlossary(QWidget *aParent = nullptr);
    ~TframeHistoryGlossary() override;

    TframeGlossaryBase *frameGlossary = nullptr;

    // Lists the versions of aItem (a working copy is kept), titled aTitle; false when the list
    // could not be opened.
    bool ShowHistory(const TDatabaseItem &aItem, const QString &aTitle);

private:
    std::unique_ptr<TDatabaseItem> FItem;
};

// The modal "Historia" window hosting one TframeHistoryGlossary.
class TformHistoryGlossary final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TformHistoryGlossary)

public:
    explicit TformHistoryGlossary(QWidget *aParent = nullptr);
    ~TformHistoryGlossary() override;

    TframeHistoryGlossary *frame = nullptr;
};

// A working copy of aItem read again from the server by its id, for the history window's title:
// a list hands over a record that carries its id alone. nullptr when it cannot be read.
std::unique_ptr<TDatabaseItem> ReadHistoryItem(const TDatabaseItem &aItem);

// The "Historia" window over aItem's versions, placed by the options "top" and "left" of AParams
// (centred without them), shown modally; answers whether the list was opened.
bool ShowHistory(const TDatabaseItem &aItem, const QString &aTitle, const TVariantArray &AParams);
