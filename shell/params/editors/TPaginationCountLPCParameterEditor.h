#pragma once

#include "shell/params/editors/TBaseParameterEditor.h"

class QCheckBox;
class QComboBox;
class TLPCPaginationCountParameters;

// The editor of set 228: the page size of paged lists and the filter counters, both kept in the
// user's own settings file. A stored page size the list does not offer is added to it, so that
// saving without a change keeps it.
class TframePaginationCountLPCParameterEditor : public TframeTypedParameterEditor<TLPCPaginationCountParameters>
{
    Q_OBJECT
    Q_DISABLE_COPY(TframePaginationCountLPCParameterEditor)

public:
    explicit TframePaginationCountLPCParameterEditor(QWidget *AOwner = nullptr);

    void PrepareGUI() override;
    void GetValuesFromInterface() override;

private:
    // The entry showing ACount: an offered one, or a new one in its place by size.
    int EntryOf(int ACount);

    QComboBox *cbPagination;
    QCheckBox *chk1;
};
