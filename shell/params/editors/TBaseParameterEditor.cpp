#include "shell/params/editors/TBaseParameterEditor.h"

#include "core/lpc/BaseLPCParameters.h"
#include "core/lpc/ReloadLPCParametersProc.h"
#include "core/util/UserMessages.h"
#include "ui/editors/BaseEditorFrame.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QRegularExpression>

#include <utility>

namespace {

const QString ReportColumnsName = QStringLiteral("ReportColumns");
// Every column of the report: only the column chooser, which knows the report's columns, spells it
// out; until then it is kept as it stands.
const QString ShowAll = QStringLiteral("SHOW_ALL");

IXMLParam_stringType ReportColumnsItem(const TBaseLPCParameters *ASet)
{
    if (!ASet || !ASet->Loaded())
        return IXMLParam_stringType();
    return ASet->GetStringParamByName(ReportColumnsName);
}

} // namespace

TframeBaseParameterEditor::TframeBaseParameterEditor(QWidget *AOwner) : QFrame(AOwner) {}

TframeBaseParameterEditor::~TframeBaseParameterEditor() = default;

void TframeBaseParameterEditor::AddParameters(TBaseLPCParameters *AParameters)
{
    FParameters.append(AParameters);
}

QWidget *TframeBaseParameterEditor::ParentFrame() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget())
        if (qobject_cast<TframeBaseEditor *>(w) || qobject_cast<TframeBaseParameterEditor *>(w))
            return w;
    return nullptr;
}

bool TframeBaseParameterEditor::HasReportColumns() const
{
    return !ReportColumnsItem(Parameters(0)).IsNull();
}

void TframeBaseParameterEditor::PrepareGUI()
{
    const IXMLParam_stringType item = ReportColumnsItem(Parameters(0));
    if (item.IsNull())
        return;
    const QString value = item.Value();
    FVisibleColumns = value == ShowAll ? QStringList{ShowAll}
                                       : value.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts);
}

void TframeBaseParameterEditor::GetValuesFromInterface()
{
    StoreColumns();
}

void TframeBaseParameterEditor::StoreColumns()
{
    IXMLParam_stringType item = ReportColumnsItem(Parameters(0));
    if (item.IsNull())
        return;
    if (FVisibleColumns == QStringList{ShowAll}) {
        item.SetValue(ShowAll);
        return;
    }
    QString text;
    for (const QString &column : FVisibleColumns)
        text += column + QLatin1String("\r\n");
    item.SetValue(text);
}

bool TframeBaseParameterEditor::SaveParameters(TBaseLPCParameters *AParameters, bool UseColumnVisible)
{
    const bool hasColumns = HasReportColumns();
    if (UseColumnVisible && hasColumns && FVisibleColumns.isEmpty()) {
        UserMessages().ShowInformation(QStringLiteral("Brak kolumn do wyświetlenia."));
        return false;
    }
    StoreColumns();
    if (!SaveLPCParameter(*AParameters)) {
        UserMessages().ShowError(QStringLiteral("Nieudana próba zapisu!"));
        return false;
    }
    return true;
}

void TframeBaseParameterEditor::ChangeCheckBoxesStateOnParent(const QWidget *AParent, bool AChecked)
{
    for (QCheckBox *box : findChildren<QCheckBox *>())
        if (box->parentWidget() == AParent && box->objectName() != QLatin1String("chkUseColumnVisible"))
            box->setChecked(AChecked);
}

void TframeBaseParameterEditor::WatchForChanges()
{
    FControlsChanged = false;
    if (std::exchange(FWatching, true))
        return;
    const auto changed = [this]() { FControlsChanged = true; };
    for (QAbstractButton *button : findChildren<QAbstractButton *>())
        connect(button, &QAbstractButton::toggled, this, changed);
    for (QComboBox *combo : findChildren<QComboBox *>())
        connect(combo, &QComboBox::currentIndexChanged, this, changed);
    for (QLineEdit *edit : findChildren<QLineEdit *>())
        connect(edit, &QLineEdit::textEdited, this, changed);
    for (QPlainTextEdit *memo : findChildren<QPlainTextEdit *>())
        connect(memo, &QPlainTextEdit::textChanged, this, changed);
    for (QSpinBox *spin : findChildren<QSpinBox *>())
        connect(spin, &QSpinBox::valueChanged, this, changed);
    for (QDateTimeEdit *date : findChildren<QDateTimeEdit *>())
        connect(date, &QDateTimeEdit::dateTimeChanged, this, changed);
}
