#pragma once

// The paging benchmarks' steady loop: page 1 asked again and again through the program's REST
// client, each answer read into a client data set, and the mean printed; a loop to profile the
// fixed cost of one request, the server's process included.
#include "core/rest/ObjectFromJSON.h"
#include "platform/dataset/DataSet.h"
#include "platform/dataset/DatasetSimpleObj.h"

#include <chrono>
#include <cstdio>
#include <memory>
#include <stdexcept>

inline void TimePageOne(TObjectFromJSON &aClient, const QString &aProcedure, const QString &aParams, int aTimes)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < aTimes; ++i) {
        const std::unique_ptr<TDatasetSimpleObj> page =
            aClient.updateGetDataSet(QStringLiteral("dbo"), aProcedure, aParams);
        if (!page)
            throw std::runtime_error("the server refused page 1");
        TClientDataSet rows;
        page->ToClientDataSet(rows);
    }
    const std::chrono::duration<double, std::milli> spent = std::chrono::steady_clock::now() - start;
    std::printf("page 1, %d times: %.3f ms each\n", aTimes, spent.count() / aTimes);
}
