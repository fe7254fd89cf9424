/*
 * Ties each property of TApplicationPrintOutType to its index, data type and database column, and
 * passes that table to the macro that implements the class.
 */
#include "reports/model/ApplicationPrintOutTypeClasses.h"

namespace {

// The indexes are those the header's accessors use, so a new property needs an enumerator, an
// accessor pair and a row here. PrintType is stored in the column "Type".
const TPropertyAttributes PrintOutTypeAttributes[] = {
    {"PrintType", TApplicationPrintOutType::intPrintType, DatabasePropertyType(diptInteger), DatabaseFieldName("Type")},
    {"Visible", TApplicationPrintOutType::boolVisible, DatabasePropertyType(diptBoolean), DatabaseFieldName("Visible")},
    {"Name", TApplicationPrintOutType::strName, DatabasePropertyType(diptString), DatabaseFieldName("Name")},
    {"Description", TApplicationPrintOutType::strDescription, DatabasePropertyType(diptString),
     DatabaseFieldName("Description")},
    {"PrintLayout", TApplicationPrintOutType::strPrintLayout, DatabasePropertyType(diptString),
     DatabaseFieldName("PrintLayout")},
};

} // namespace

IMPLEMENT_ATTRIBUTED_PERSISTENT_CLASS(TApplicationPrintOutType, TAutoDatabaseItem, "ApplicationPrintOutTypeClasses",
                                      PrintOutTypeAttributes)
