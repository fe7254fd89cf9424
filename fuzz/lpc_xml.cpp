// The LPC parameter document reader on arbitrary text: parsing, the typed nodes, value conversions
// and the look-ups of the parameter sets must fail only with the program's exceptions.
#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/LPCConfigXML.h"

#include <cstddef>
#include <cstdint>

namespace {

class TFuzzParameters : public TBaseLPCParameters
{
public:
    int ParamID() const override { return 1; }
    void Probe()
    {
        // Each call has its own Guard, so an exception from one look-up does not skip the later
        // ones or the remaining ids.
        for (int id : {1, 2, 100, -100}) {
            IXMLParam_integerType integer;
            IXMLParam_stringType text;
            Guard([&] {
                // Value() is read only after the look-up reports success.
                if (FindIntegerParam(1, id, lpkBranch, false, integer))
                    integer.Value();
            });
            // The loop id is the first argument here, while the integer look-up takes it as the
            // second.
            Guard([&] { FindStringParam(id, 100, lpkSubBranch, false, text); });
            Guard([&] { SetOptionalValue<IXMLParam_datetimeType>(id, QStringLiteral("Probe"), TDateTime(45000.5)); });
        }
        Guard([&] { GetStringParamByName(QStringLiteral("DateFormat")); });
        Guard([&] { SaveOnCloseEditor(); });
        Guard([&] { GetBranchEditorClassName(1); });
    }

    // Swallows Exception alone, so anything else still reaches the fuzzer. It is public and static
    // because the free functions below use it too.
    template <class F> static void Guard(F aCall)
    {
        try {
            aCall();
        } catch (const Exception &) {
        }
    }
};

template <class TList> void ReadItems(const TList &aList)
{
    for (int i = 0; i < aList.Count(); ++i) {
        const auto item = aList.Items(i);
        // Guarded apart from Value(), so a bad id does not keep the value from being read. Name()
        // has no guard: an Exception from it would end the whole walk in the entry point's catch.
        TFuzzParameters::Guard([&] { item.Id(); });
        TFuzzParameters::Guard([&] { item.Value(); });
        item.Name();
    }
}

void ReadItemsOf(const TXMLConfigItemsNode &aNode)
{
    aNode.EditorClassName();
    TFuzzParameters::Guard([&] { aNode.Id(); });
    ReadItems(aNode.Param_string());
    ReadItems(aNode.Param_integer());
    ReadItems(aNode.Param_boolean());
    ReadItems(aNode.Param_datetime());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // Stands outside the try block, so even an Exception from this conversion counts as a failure.
    // Only the first 64 characters are passed.
    LPCTextToDateTime(text.left(64));
    try {
        QDomDocument document = ParseLPCConfigDocument(text);
        const TXMLLpc_configType root = Getlpc_config(document);
        for (int b = 0; b < root.Count(); ++b) {
            const TXMLConfig_branchType branch = root.Items(b);
            ReadItemsOf(branch);
            const TXMLConfig_subbranchTypeList subBranches = branch.Config_subbranch();
            for (int s = 0; s < subBranches.Count(); ++s)
                ReadItemsOf(subBranches.Items(s));
        }
        LPCConfigDocumentText(document);

        // Reached only if the walk above raised nothing. The set loads the same text anew, and
        // GetXML() comes last so that it runs on the state Probe() leaves.
        TFuzzParameters parameters;
        parameters.Load(text);
        parameters.Probe();
        parameters.GetXML();
    } catch (const Exception &) {
    }
    return 0;
}
