/*
 * Fills the table from which the configuration wizard creates editor frames by name. Each call
 * stores a function that makes one frame class, under the class name Qt's meta-object reports. The
 * table must be filled before the wizard shows a set, or its lookup finds nothing and the user is
 * told the editor class is unknown.
 */
#include "shell/params/editors/ParameterEditors.h"

#include "shell/params/editors/ParameterEditorClasses.h"
#include "shell/params/editors/PrintConfirmationMobileAppEditor.h"
#include "shell/params/editors/SmsApisParameterEditor.h"
#include "shell/params/editors/TCityCardValidDateLPCParameterEditor.h"
#include "shell/params/editors/TFarePriceReductionAssignLPCParameterEditor.h"
#include "shell/params/editors/TDateFormatsLPCParameterEditor.h"
#include "shell/params/editors/TPaginationCountLPCParameterEditor.h"
#include "shell/params/editors/TPasswordParamsLPCParameterEditor.h"
#include "shell/params/editors/TPrintCitizensActiveDiscountsLPCParameterEditor.h"
#include "shell/params/editors/TPrintCitizensCardApplicationLPCParameterEditor.h"
#include "shell/params/editors/TPrintCitizensCardInfoLPCParameterEditor.h"
#include "shell/params/editors/TPrintCitizensCardRejectionLPCParameterEditor.h"
#include "shell/params/editors/TPrintMIFARE1LPCParameterEditor.h"
#include "shell/params/editors/TPrinterNameVQLPCParameterEditor.h"
#include "shell/params/editors/TReportIssuedCardsLPCParameterEditor.h"
#include "shell/params/editors/TVQAddressLPCParameterEditor.h"
#include "shell/params/editors/TVQDevicesLPCParameterEditor.h"
#include "shell/params/editors/TVQParametersLPCParameterEditor.h"
#include "shell/params/editors/TPrintLPCParameterEditor.h"
#include "shell/params/editors/TVQUrlAddressLPCParameterEditor.h"
#include "shell/params/editors/TpersonEditorElementsRequiredLPCParameterEditor.h"

// The key is the class's own name, so renaming a frame class also changes the name it is found by,
// and the names held elsewhere as text must follow. A frame class needs its own Q_OBJECT: without
// it the meta-object is the base class's, and the frame would be stored under the base's name. The
// order of the calls is free while the names differ.
void RegisterParameterEditors()
{
    RegisterParameterEditorClass<TframePrintLPCParameterEditor>();
    RegisterParameterEditorClass<TframePrinterNameVQLPCParameterEditor>();
    RegisterParameterEditorClass<TframePaginationCountLPCParameterEditor>();
    RegisterParameterEditorClass<TframepersonEditorElementsRequiredLPCParameterEditor>();
    RegisterParameterEditorClass<TframeVQParametersLPCParameterEditor>();
    RegisterParameterEditorClass<TframeVQAddressLPCParameterEditor>();
    RegisterParameterEditorClass<TframeVQUrlAddressLPCParameterEditor>();
    RegisterParameterEditorClass<TframeVQDevicesLPCParameterEditor>();
    RegisterParameterEditorClass<TframePasswordParamsLPCParameterEditor>();
    RegisterParameterEditorClass<TframeDateFormatsLPCParameterEditor>();
    RegisterParameterEditorClass<TframeCityCardValidDateLPCParameterEditor>();
    RegisterParameterEditorClass<TframeFarePriceReductionAssignLPCParameterEditor>();
    RegisterParameterEditorClass<TSmsApisEditor>();
    // One registration serves four sets: the rows for MIFARE 1 to 4 in the set table all give this
    // frame's name.
    RegisterParameterEditorClass<TframePrintMIFARE1LPCParameterEditor>();
    RegisterParameterEditorClass<TframePrintConfirmationMobileApp>();
    // The resident letters' editors, hosted by the report configuration step.
    RegisterParameterEditorClass<TframePrintCitizensActiveDiscountsLPCParameterEditor>();
    RegisterParameterEditorClass<TframePrintCitizensCardInfoLPCParameterEditor>();
    RegisterParameterEditorClass<TframePrintCitizensCardRejectionLPCParameterEditor>();
    RegisterParameterEditorClass<TframePrintCitizensCardApplicationLPCParameterEditor>();
    // The list of the cards handed to residents, a report of columns.
    RegisterParameterEditorClass<TframeReportIssuedCardsLPCParameterEditor>();
}
