#pragma once

#include "platform/object/Object.h"

class TDatabaseItem;
class TdmMain;

// The persistence strategy of a data item: it names the server-side objects and carries out
// reads, writes and deletes for its owner item. Each entity class has its own descendant.
class TDBActions : public TObject
{
public:
    explicit TDBActions(TDatabaseItem *aOwner);
    ~TDBActions() override = default;

    TDatabaseItem *Owner() const { return FOwner; }
    virtual TdmMain *dmMain() const;
    virtual void SetdmMain(TdmMain *aValue) { FdmMain = aValue; }

protected:
    TDatabaseItem *FOwner;
    TdmMain *FdmMain = nullptr;
};
