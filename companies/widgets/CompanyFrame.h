#pragma once

// The company tree a list page keeps on its second sheet: a tree browse frame whose list is a
// tree list with a filter tree. The page gives it its data module and its pager.
#include "ui/widgets/ScreenRegistry.h"

#include <QWidget>

class TdmMain;
class TframeGlossaryBaseTreeView;
class TframeLPCTreeViewWithSearch;
class TframePagination;

class TframeCompany : public QWidget, public IListPageSheet
{
public:
    explicit TframeCompany(QWidget *aParent = nullptr);
    ~TframeCompany() override;
    TframeCompany(const TframeCompany &) = delete;
    TframeCompany &operator=(const TframeCompany &) = delete;

    TframeGlossaryBaseTreeView *GlossaryFrame() const { return FGlossary; }
    TframeLPCTreeViewWithSearch *TreeFrame() const { return FTree; }
    TdmMain *dmMain() const { return FdmMain; }
    void SetdmMain(TdmMain *aValue) override;
    TframePagination *FramePagination() const { return FFramePagination; }
    void SetFramePagination(TframePagination *aValue) override { FFramePagination = aValue; }
    // Releases the tree's binding (its layout kept).
    void Finalize() override;
    QWidget *Widget() override { return this; }

private:
    TframeGlossaryBaseTreeView *FGlossary = nullptr;
    TframeLPCTreeViewWithSearch *FTree = nullptr;
    TdmMain *FdmMain = nullptr;
    TframePagination *FFramePagination = nullptr;
};
