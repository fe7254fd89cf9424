/*
 * Makes a list report of a chosen number of pages and measures the work around it.
 * GenerateListReport fills a table in memory, parses the XML from ListTemplate and lets the
 * preparer join the two; the names of the data set and its fields must agree in both. The memory
 * and load helpers read Linux's /proc. For a peak, call ResetPeakMemory before the work and
 * StatusMb with "VmHWM:" after it.
 */
#pragma once

// What the report benchmarks share: a list report prepared by the engine over a data set, 50 rows
// of four cells a page, a page header with the column captions and "[Page#] / [TotalPages#]" in
// the page footer, and the process's resident memory.
#include "platform/dataset/DataSet.h"
#include "platform/dataset/Field.h"
#include "platform/report/FrxPreparer.h"
#include "platform/report/FrxUnits.h"
#include "platform/report/FrxXml.h"
#include "platform/report/PreparedReport.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <vector>

namespace bench {

// Peak or current resident set size in MB (aKey "VmHWM:" or "VmRSS:").
inline double StatusMb(const char *aKey)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    // Takes the number after the key, given in kB: "VmRSS: 204800 kB" gives 204800 / 1024 = 200. A
    // result of 0 means the file or the key was not found.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(aKey))
            return line.mid(qstrlen(aKey)).trimmed().split(' ').first().toDouble() / 1024;
    return 0;
}

// Starts a new peak: VmHWM falls back to the resident size now.
inline void ResetPeakMemory()
{
    // If this file cannot be opened the old peak stays, and a later VmHWM still covers the earlier
    // work.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

inline QByteArray ListTemplate(int aRowsPerPage)
{
    const QByteArray font = "Font.Charset=\"1\" Font.Color=\"0\" Font.Height=\"-13\" Font.Name=\"Arial\" "
                            "Font.Style=\"0\" Frame.Typ=\"15\"";
    const char *fields[] = {"ID", "Name", "City", "Amount"};
    QByteArray t = "<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"no\"?>\r\n<TfrxReport Version=\"6.9.3\">\r\n"
                   "  <TfrxReportPage Name=\"Page1\" PaperWidth=\"210\" PaperHeight=\"297\" LeftMargin=\"10\" "
                   "RightMargin=\"10\" TopMargin=\"10\" BottomMargin=\"10\">\r\n"
                   "    <TfrxPageHeader Name=\"PageHeader1\" Height=\"20\" Top=\"20\" Width=\"718\">\r\n";
    // The cells start at 0, 170, 340 and 510 and end at 680, within the band's 718; the data cells
    // below use the same steps, so captions stand over their columns.
    for (int i = 0; i < 4; ++i)
        t += "      <TfrxMemoView Name=\"mmo" + QByteArray(fields[i]) + "Header\" Left=\"" +
             QByteArray::number(i * 170) + "\" Top=\"0\" Width=\"170\" Height=\"20\" " + font + " Text=\"" + fields[i] +
             "\"/>\r\n";
    t += "    </TfrxPageHeader>\r\n"
         "    <TfrxMasterData Name=\"MasterData1\" Height=\"20\" Top=\"60\" Width=\"718\" DataSetName=\"Rows\">\r\n";
    // The quotes around the field name are written as &#34; because they sit inside an attribute;
    // once parsed, the first cell reads [Rows."ID"].
    for (int i = 0; i < 4; ++i)
        t += "      <TfrxMemoView Name=\"dbmmo" + QByteArray(fields[i]) + "\" Left=\"" + QByteArray::number(i * 170) +
             "\" Top=\"0\" Width=\"170\" Height=\"20\" " + font + " Text=\"[Rows.&#34;" + fields[i] + "&#34;]\"/>\r\n";
    // The footer takes all the height the rows should not use, which is what limits a page to
    // aRowsPerPage. For 50 rows that is the 277 mm between the margins, in pixels, less 20 for the
    // header and 1000 for the rows. The row count must leave this above zero.
    t += "    </TfrxMasterData>\r\n"
         "    <TfrxPageFooter Name=\"PageFooter1\" Height=\"" +
         QByteArray::number((297 - 20) * FrxPixelsPerMm - 20 - aRowsPerPage * 20.0, 'f', 4) +
         "\" Top=\"120\" Width=\"718\">\r\n"
         "      <TfrxMemoView Name=\"mmoFooter\" Left=\"500\" Top=\"0\" Width=\"200\" Height=\"20\" "
         "Font.Height=\"-13\" Font.Name=\"Arial\" HAlign=\"haRight\" Text=\"[Page#] / [TotalPages#]\"/>\r\n"
         "    </TfrxPageFooter>\r\n  </TfrxReportPage>\r\n</TfrxReport>\r\n";
    return t;
}

// The prepared pages of aPages pages of the list report.
inline std::unique_ptr<TfrxPreparedReport> GenerateListReport(int aPages)
{
    constexpr int RowsPerPage = 50;
    TClientDataSet data(QStringLiteral("Rows"));
    // The fields are defined before CreateDataSet, and their order gives the indexes 0 to 3 used
    // in the loop.
    data.FieldDefs().Add(QStringLiteral("ID"), TFieldType::ftInteger);
    data.FieldDefs().Add(QStringLiteral("Name"), TFieldType::ftWideString, 40);
    data.FieldDefs().Add(QStringLiteral("City"), TFieldType::ftWideString, 40);
    data.FieldDefs().Add(QStringLiteral("Amount"), TFieldType::ftFloat);
    data.CreateDataSet();
    // Three pages make 150 rows; every third one is in Kraków, and row 4 has the amount 5.
    for (int i = 1; i <= aPages * RowsPerPage; ++i) {
        data.Append();
        data.Fields(0).SetAsInteger(i);
        data.Fields(1).SetAsString(QStringLiteral("Klient numer %1").arg(i));
        data.Fields(2).SetAsString(i % 3 ? QStringLiteral("Gdańsk") : QStringLiteral("Kraków"));
        data.Fields(3).SetAsFloat(i * 1.25);
        data.Post();
    }
    const std::unique_ptr<TfrxReport> report = ReadFrxReport(ListTemplate(RowsPerPage));
    TfrxPreparer preparer(*report);
    preparer.SetDataSet(QStringLiteral("Rows"), &data);
    return preparer.Prepare();
}

inline double Ms(const std::function<void()> &aRun)
{
    const auto start = std::chrono::steady_clock::now();
    aRun();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

struct TFigure
{
    double Median = 0;
    double Min = 0;
    double Max = 0;
};

// Works on its own copy, so the caller's times keep their order. aTimes must not be empty. With an
// even count the median is the upper of the middle two: 4, 1, 3, 2 gives 3.
inline TFigure Figure(std::vector<double> aTimes)
{
    std::sort(aTimes.begin(), aTimes.end());
    return {aTimes[aTimes.size() / 2], aTimes.front(), aTimes.back()};
}

// The system's load average over the last minute, five and fifteen minutes.
inline QByteArray LoadAverage()
{
    QFile load(QStringLiteral("/proc/loadavg"));
    if (!load.open(QIODevice::ReadOnly))
        return "?";
    // The line also holds process figures after the three averages, which are left out; a shorter
    // line gives "?".
    const QList<QByteArray> parts = load.readAll().split(' ');
    return parts.size() >= 3 ? parts[0] + ' ' + parts[1] + ' ' + parts[2] : QByteArray("?");
}

} // namespace bench
