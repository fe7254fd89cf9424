#pragma once

#include "core/lpc/BaseLPCParameters.h"

#include <memory>

// Parameter set 310: the base address of the web portal (item 100 of branch 1; it ends with a
// slash, since paths are appended to it). The item is required.
class TLPCVQUrlAddressParameters : public TBaseLPCParameters
{
public:
    static constexpr int ID = 310;

    QString ClassName() const override { return QStringLiteral("TLPCVQUrlAddressParameters"); }
    int ParamID() const override { return ID; }

    QString UrlAddressParam() const { return RequiredValue<IXMLParam_stringType>(100); }
    void SetUrlAddressParam(const QString &aValue) { SetRequiredValue<IXMLParam_stringType>(100, aValue); }
};

// The web-portal address set loaded as LoadSharedLPCParameters does (parsed once while its record
// stays the same); raises when it cannot be loaded.
std::shared_ptr<const TLPCVQUrlAddressParameters> CreateUrlAddressParameters();
// The web portal's base address from a freshly loaded set; empty on any error.
QString GetUrlAddress();
