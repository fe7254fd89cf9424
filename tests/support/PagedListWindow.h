#pragma once

// A paged list as the desk page shows it, for the list drivers' widget tests: a list frame with its
// pager below it in a window, the driver wired to both and to the frame's re-read, page 1 read at
// the default page size.
#include "platform/dataset/DataSet.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/FrameGlossaryBase.h"
#include "ui/lists/FramePagination.h"

#include <QVBoxLayout>
#include <QWidget>

struct TPagedListWindow
{
    QWidget Window;
    TframeGlossaryBase *Frame = nullptr;
    TframePagination *Pager = nullptr;

    // aOptions as the view gives them to the frame (its data set aRows, not opened by the frame).
    template <class TDriver>
    void Show(TDriver &aDriver, TdmMain *aModule, TClientDataSet &aRows, const TBrowseGridOptions &aOptions)
    {
        Window.resize(1280, 760);
        auto *layout = new QVBoxLayout(&Window);
        Frame = new TframeGlossaryBase(&Window);
        Pager = new TframePagination(&Window);
        layout->addWidget(Frame, 1);
        layout->addWidget(Pager);
        // The rows are not read yet, so the frame answers False; the pager reads page 1 below.
        (void)Frame->InitializeGridWithSearch(aOptions);
        aDriver.SetdmMain(aModule);
        aDriver.SetDataset(&aRows);
        BindGridPagination(*Frame->GridWithSearch(), aDriver);
        BindPagination(*Pager, aDriver);
        Frame->SetOnRequery([&aDriver](TDatabaseItem *aItem, TObject *aSource, const TVariantArray &aParams) {
            aDriver.Requery(aItem, aSource, aParams);
        });
        Window.show();
        Pager->SetPage(1);
        Pager->SetDefaultPagination();
        Pager->DoDataSetRequery();
        Frame->AutosizeGridColumns();
    }
};
