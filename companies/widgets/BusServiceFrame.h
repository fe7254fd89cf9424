#pragma once

#include "ui/editors/ControlErrorFrame.h"

#include <QDialog>
#include <QWidget>

#include <memory>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TBasicParamList;
class TBusService;
class TDateTimePicker;

// The editor of one vehicle service: type (never the stock type), the moments it was made and
// is valid to, the mileages and a description. It keeps its own copy of the service.
class TframeBusService final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TframeBusService)

public:
    static constexpr int DescriptionMaxLength = 50;
    // The service type whose second mileage is the running-in norm.
    static constexpr int RunningInType = 6;
    static inline const QString ChooseEntry = QStringLiteral("_wybierz");
    static inline const QString ValidToMilageCaption = QStringLiteral("Ważne do (przebieg)");
    static inline const QString RunningInCaption = QStringLiteral("Zwiększona norma na dotarcie po przebiegu");

    explicit TframeBusService(QWidget *aParent = nullptr);
    ~TframeBusService() override;

    TErrorFrameList &Errors() { return fErrors; }
    TBusService *Service() const { return FService.get(); }

    void Clear();
    // The types of aBusServiceTypeList (not owned, kept by the caller while the frame shows).
    void PrepareInterface(TBusService *AService, const TBasicParamList *ABusServiceTypeList, bool AReadOnly);
    void GetValuesFromInterface(TBusService *AService);
    // The start may not be later than the end (all four date marks), and a type must be chosen.
    bool Validate();

private:
    int SelectedTypeId() const;
    void TypeChanged();
    void MilageToClicked();

    std::unique_ptr<TBusService> FService;
    bool FReadOnly = false;
    TErrorFrameList fErrors;

    QComboBox *cbBusServiceType = nullptr;
    TDateTimePicker *dtDate = nullptr;
    TDateTimePicker *dtpDateTime = nullptr;
    TDateTimePicker *dtValidTo = nullptr;
    TDateTimePicker *dtpValidToTime = nullptr;
    QDoubleSpinBox *edCurrentMilageServ = nullptr;
    QCheckBox *chbMilageTo = nullptr;
    QDoubleSpinBox *jseValidToMilage = nullptr;
    QLabel *lbValidToMilage = nullptr;
    QPlainTextEdit *mDescriptionServ = nullptr;
};

// The service window: the frame with "Zapisz" and "Anuluj", or only "OK" when read-only.
class TfrmBusService final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY(TfrmBusService)

public:
    explicit TfrmBusService(QWidget *aParent = nullptr);
    ~TfrmBusService() override;

    TBusService *BusService() const { return FBusService.get(); }
    TframeBusService *Frame() const { return fFrame; }
    void Initialize(const TBusService *ABusService, const TBasicParamList *ABusServiceTypeList, bool AReadOnly);
    // "Zapisz": closes with OK only when the frame validates; the window then holds the values.
    void done(int aResult) override;

private:
    std::unique_ptr<TBusService> FBusService;
    TframeBusService *fFrame = nullptr;
    QLabel *pCaption = nullptr;
    QPushButton *btnOk = nullptr;
    QPushButton *bitbtnSave = nullptr;
    QPushButton *bitbtnCancel = nullptr;
};
