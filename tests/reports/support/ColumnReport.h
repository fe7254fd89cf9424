#pragma once

// A report of columns for the column chooser and the report editors: a layout whose master band
// has a data memo ("dbmmo" + pure name) and a header cell ("mmo" + pure name + "Header", the
// caption) per column, placed left to right in the order given, and a helper on it.
#include "core/print/BasePrintManager.h"
#include "platform/report/FrxObjects.h"
#include "platform/report/FrxXml.h"
#include "reports/model/ReportPrintHelper.h"

#include <QList>
#include <QPair>

#include <memory>

class TColumnReportHelper : public TReportPrintHelper
{
public:
    using TReportPrintHelper::TReportPrintHelper;
    bool SavePrint() override { return false; }
    bool SaveWithoutPrint() override { return false; }
};

// Pure name and caption of each column, left to right.
inline QByteArray ColumnReportLayout(const QList<QPair<QString, QString>> &aColumns)
{
    TfrxReport report(QStringLiteral("TfrxReport"));
    auto *page = static_cast<TfrxReportPage *>(
        report.AddChild(std::make_unique<TfrxReportPage>(QStringLiteral("TfrxReportPage"))));
    page->SetName(QStringLiteral("Page1"));
    auto header = std::make_unique<TfrxBand>(QStringLiteral("TfrxPageHeader"));
    header->SetName(QStringLiteral("PageHeader1"));
    header->SetHeight(20);
    TfrxComponent *headerBand = page->AddChild(std::move(header));
    auto master = std::make_unique<TfrxBand>(QStringLiteral("TfrxMasterData"));
    master->SetName(QStringLiteral("MasterData"));
    master->SetTop(40);
    master->SetHeight(20);
    TfrxComponent *masterBand = page->AddChild(std::move(master));
    double left = 0;
    for (const auto &[pure, caption] : aColumns) {
        auto headerMemo = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
        headerMemo->SetName(QStringLiteral("mmo%1Header").arg(pure));
        headerMemo->SetLeft(left);
        headerMemo->SetWidth(80);
        headerMemo->SetHeight(20);
        headerMemo->SetText(caption);
        headerBand->AddChild(std::move(headerMemo));
        auto data = std::make_unique<TfrxMemoView>(QStringLiteral("TfrxMemoView"));
        data->SetName(QStringLiteral("dbmmo%1").arg(pure));
        data->SetLeft(left);
        data->SetWidth(80);
        data->SetHeight(20);
        data->SetText(QStringLiteral("[MasterDataSet.\"%1\"]").arg(pure));
        masterBand->AddChild(std::move(data));
        left += 80;
    }
    return WriteFrxXml(report);
}

// A manager with the layout loaded and a helper on its report.
struct TColumnReport
{
    explicit TColumnReport(const QList<QPair<QString, QString>> &aColumns)
    {
        Manager.LoadPrintLayout(ColumnReportLayout(aColumns));
        Helper = std::make_unique<TColumnReportHelper>(&Manager.Report());
    }
    TReportPrintManager Manager;
    std::unique_ptr<TColumnReportHelper> Helper;
};
