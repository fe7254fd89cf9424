#pragma once

#include "platform/object/Object.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/PreparedReport.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class TClientDataSet;
class TfrxRenderer;

// Every printout's report: loads a layout (a template or prepared pages), cuts a scanned background
// picture into the layout's print pictures ("fpvPrintPicture", "fpvPrintPicture2" ...), prints
// page by page when the layout has several design pages, and keeps what was printed: the layout in
// PrintOut and the prepared pages in PrintPreparedOut.
class TBasePrintManager : public TObject
{
public:
    QString ClassName() const override { return QStringLiteral("TBasePrintManager"); }
    // Sends prepared pages to the printer (with the printer dialog); True when the job succeeded.
    // The program's composition installs the printer; without one nothing prints (False).
    using TPrintPages = std::function<bool(const TfrxPreparedReport &aPages)>;
    // Shows prepared pages in the preview.
    using TShowPreview = std::function<void(const TfrxPreparedReport &aPages)>;

    TBasePrintManager();
    ~TBasePrintManager() override;
    TBasePrintManager(const TBasePrintManager &) = delete;
    TBasePrintManager &operator=(const TBasePrintManager &) = delete;

    TfrxReport &Report() const { return *FReport; }
    // Prepared pages: loaded ones, or the last prepared; null before either.
    TfrxPreparedReport *PreparedPages() const { return FPrepared.get(); }
    const QByteArray &PrintOut() const { return FPrintOut; }
    const QByteArray &PrintPreparedOut() const { return FPrintPreparedOut; }
    bool ShowMessageBeforePrintPage() const { return FShowMessageBeforePrintPage; }
    void SetShowMessageBeforePrintPage(bool aValue) { FShowMessageBeforePrintPage = aValue; }
    bool PrintWithBackground() const { return FPrintWithBackground; }
    void SetPrintWithBackground(bool aValue);
    bool SavePrintedBackgroundToDatabase() const { return FSavePrintedBackgroundToDatabase; }
    void SetSavePrintedBackgroundToDatabase(bool aValue) { FSavePrintedBackgroundToDatabase = aValue; }
    void SetOnBeforePrint(std::function<void(TBasePrintManager &)> aHandler) { FOnBeforePrint = std::move(aHandler); }
    void SetPrinter(TPrintPages aPrinter) { FPrinter = std::move(aPrinter); }
    void SetPreview(TShowPreview aPreview) { FPreview = std::move(aPreview); }
    // Pages printed since the last single-page print began.
    int PageNo() const { return FPageNo; }
    // A data set the report's bands use (not owned).
    void SetDataSet(const QString &aAlias, TClientDataSet *aDataSet) { FDataSets.insert(aAlias, aDataSet); }

    // An empty stream raises the two-line message; a stream holding "<preparedreport>" loads as
    // prepared pages.
    void LoadPrintLayout(QByteArray aValue);
    void LoadPreparedPrintLayout(QByteArray aValue);
    // Cuts the picture into one strip per design page; undecodable bytes raise "Nieprawidłowy obraz".
    void LoadPrintPicture(QByteArray aValue);
    bool Print(bool aPrepareBeforePrint);
    void PrintPreview();
    void PrintPreparedPreview();
    void SavePrintOut(bool aPrepare, bool aClear);
    bool CreateArchive();
    void ClearPrintPictures();
    // Prepares the report over its data sets into PreparedPages.
    void PrepareReport();

    // The names of the shown pictures whose stored image cannot be decoded: they print as empty
    // frames and the rest of the printout as usual.
    QStringList UndecodedPictures() const;

    // The objects whose name holds "fpvPrintPicture" (case ignored).
    std::vector<TfrxPictureView *> PrintPictures() const;

protected:
    void ShowPrintPictures();
    void HandlePrintReport();
    bool PrintPrepared();

private:
    std::unique_ptr<TfrxReport> FReport;
    std::unique_ptr<TfrxPreparedReport> FPrepared;
    QHash<QString, TClientDataSet *> FDataSets;
    QByteArray FPrintOut;
    QByteArray FPrintPreparedOut;
    std::function<void(TBasePrintManager &)> FOnBeforePrint;
    TPrintPages FPrinter;
    TShowPreview FPreview;
    int FPageNo = 0;
    bool FShowMessageBeforePrintPage = false;
    bool FPrintWithBackground = true;
    bool FSavePrintedBackgroundToDatabase = true;
    // The picture data of hidden print pictures, kept out of the saved layout until shown again.
    QHash<TfrxPictureView *, QByteArray> FUnstoredPictures;
};

// Report definitions, report results and the citizen printouts print through this one.
class TReportPrintManager : public TBasePrintManager
{
public:
    QString ClassName() const override { return QStringLiteral("TReportPrintManager"); }
};
