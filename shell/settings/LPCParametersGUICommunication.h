#pragma once

#include "core/objects/BaseGUICommunication.h"

#include <memory>

// What the "Parametry" list's buttons may do: only editing, of an entry without children, in a
// view the user may change; editing opens the parameter set's configuration wizard.
class TLPCParametersGUICommunication final : public TBaseGUICommunication
{
public:
    QString ClassName() const override { return QStringLiteral("TLPCParametersGUICommunication"); }

    bool InsertNew() override { return false; }
    // Edits the selected entry's parameter set; the list needs no reload afterwards (False).
    bool EditItem() override;
    void ShowItemProperty() override {}
    bool Delete() override { return false; }
    bool CanInsertNew() override { return false; }
    // The data set is open with a record, a list item is selected, it has no children and the view
    // is not read-only for the user.
    bool CanEditItem() override;
    bool CanDeleteItem() override { return false; }
    bool CanShowItemProperty() override { return false; }
    bool CanShowChangeCompanyPanel() override { return false; }
    QString GetReloadListParams() override { return QString(); }
};

// The name the "Parametry" list's GUI communication is registered under.
inline const QString LPCParametersCommunication = QStringLiteral("LPCParameters");
