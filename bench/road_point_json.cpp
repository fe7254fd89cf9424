// Reading road points from their object JSON (TRoadPoint::CreateFromJSON, with the type, road,
// place and geo point inside) beside QJsonDocument::fromJson of the same texts alone, in the same
// run, in interleaved rounds: the goal is at most three times the parse alone.
#include "core/objects/BasicClasses.h"
#include "core/objects/GeoPoint.h"
#include "territory/model/RoadPoint.h"
#include "territory/model/TerritorialDivision.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int PointCount = 100000;
constexpr int Rounds = 5;

const QList<QString> &Texts()
{
    static const QList<QString> texts = [] {
        RegisterBasicClasses();
        RegisterTerritorialDivisionClasses();
        RegisterRoadPointClasses();
        QList<QString> all;
        all.reserve(PointCount);
        const std::unique_ptr<TRoadPoint> point = Create<TRoadPoint>();
        point->RoadPointType()->SetName(QStringLiteral("Przystanek autobusowy"));
        point->Road()->SetNo(QStringLiteral("DK7"));
        point->Place()->SetName(QStringLiteral("Wieliczka"));
        for (int i = 0; i < PointCount; ++i) {
            point->SetId(i + 1);
            point->SetName(QStringLiteral("Przystanek %1").arg(i));
            point->SetLatitude(49.9 + i * 1e-6);
            point->SetLongitude(20.0 + i * 1e-6);
            point->GeoPoint()->SetLatitude(49.9 + i * 1e-6);
            point->GeoPoint()->SetLongitude(20.0 + i * 1e-6);
            all.append(point->ToJsonStr());
        }
        return all;
    }();
    return texts;
}

QString LoadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("?");
}

double ParseAlone(const QList<QString> &aTexts)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &text : aTexts)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(text.toUtf8()));
    return timer.nsecsElapsed() / 1e6;
}

double ReadPoints(const QList<QString> &aTexts)
{
    QElapsedTimer timer;
    timer.start();
    for (const QString &text : aTexts)
        benchmark::DoNotOptimize(TRoadPoint::CreateFromJSON(text));
    return timer.nsecsElapsed() / 1e6;
}

// Median, lowest and highest of a round's figures.
void Print(const char *aWhat, std::vector<double> aValues)
{
    std::sort(aValues.begin(), aValues.end());
    std::printf("%-40s median %8.1f ms  spread %8.1f-%8.1f ms\n", aWhat, aValues[aValues.size() / 2], aValues.front(),
                aValues.back());
}

} // namespace

int main()
{
    const QList<QString> &texts = Texts();
    // Interleaved, so that a change in the machine's load falls on both sides alike.
    std::vector<double> parse, read, ratios;
    ReadPoints(texts);
    for (int round = 0; round < Rounds; ++round) {
        parse.push_back(ParseAlone(texts));
        read.push_back(ReadPoints(texts));
        ratios.push_back(read.back() / parse.back());
    }
    std::printf("%d road points, %d interleaved rounds; load average %s\n", PointCount, Rounds,
                qPrintable(LoadAverage()));
    Print("QJsonDocument::fromJson alone", parse);
    Print("TRoadPoint::CreateFromJSON", read);
    std::sort(ratios.begin(), ratios.end());
    std::printf("ratio (per round) median %.2f  spread %.2f-%.2f  goal: at most 3\n", ratios[ratios.size() / 2],
                ratios.front(), ratios.back());
    return 0;
}
