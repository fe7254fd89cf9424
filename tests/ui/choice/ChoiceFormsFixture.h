#pragma once

// The pick lists against the project's server with the demo's residents, companies and fare
// reductions: the requests as the server receives them, the rows as the list shows them.
#include "core/objects/Filter.h"
#include "core/objects/FilterList.h"
#include "core/users/CurrentUser.h"
#include "core/users/Users.h"
#include "platform/dataset/DataSet.h"
#include "platform/seam/Seam.h"
#include "server/methods/Privileges.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/choice/ChoiceGrid.h"
#include "ui/lists/DBGridEx.h"
#include "ui/lists/FilterTreeView.h"
#include "ui/lists/FrameGridWithSearch.h"
#include "ui/lists/FramePagination.h"
#include "ui/models/DataSetModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidgetItem>

#include <gtest/gtest.h>

class ChoiceForms : public ::testing::Test, public TDataModuleFixture
{
protected:
    ChoiceForms()
    {
        SeedDemo();
        grantPrivileges(Harness.Server().database(), Harness.UserId(), {server::ResidentsTag, server::CompaniesTag});
    }

    // The parameter texts of the paged requests of aProcedure the server received, in order.
    QStringList PageRequests(const QString &aProcedure) const
    {
        QStringList texts;
        for (const server::JournalEntry &entry : Requests("GetDataSet")) {
            const QJsonObject body = BodyOf(entry);
            if (body.value(QLatin1String("stroredprocname")).toString() == aProcedure)
                texts << body.value(QLatin1String("params")).toString();
        }
        return texts;
    }
    static QString RecordCountLine(const TfrmChoiceGrid &aForm)
    {
        return aForm.GridWithSearch()->findChild<QLabel *>(QStringLiteral("lblRecordCount"))->text();
    }
    static void Search(TfrmChoiceGrid &aForm, const QString &aText)
    {
        aForm.GridWithSearch()->SetSearchText(aText);
        QTest::keyClick(&aForm, Qt::Key_F3);
    }
    // Column aCaption's text in each row of the list.
    static QStringList ColumnTexts(const TfrmChoiceGrid &aForm, const QString &aCaption)
    {
        const TDataSetModel &model = aForm.GridWithSearch()->Model();
        QStringList texts;
        for (int column = 0; column < model.columnCount(); ++column) {
            if (model.headerData(column, Qt::Horizontal).toString() != aCaption)
                continue;
            for (int row = 0; row < model.rowCount(); ++row)
                texts << model.DisplayText(row, column);
        }
        return texts;
    }
    // Double-clicks row aRow and answers the ID of the row it stood on.
    static int DoubleClickRow(TfrmChoiceGrid &aForm, int aRow)
    {
        TframeGridWithSearch &grid = *aForm.GridWithSearch();
        const QRect cell = grid.Grid()->visualRect(grid.Model().index(aRow, 0));
        QTest::mouseClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        const int id = grid.DataSet()->FieldByName(QStringLiteral("ID")).AsInteger();
        QTest::mouseDClick(grid.Grid()->viewport(), Qt::LeftButton, {}, cell.center());
        return id;
    }
    qint64 CountCompanies(const QString &aCondition)
    {
        const auto *user = dynamic_cast<const TUser *>(CurrentUser());
        return server::toInt64(Harness.Server().database().scalar(
            QStringLiteral("SELECT COUNT(*) FROM companies WHERE (company_reg_id = ?1 OR company_reg_id IS NULL)"
                           " AND ") +
                aCondition,
            {qint64(user ? user->CompanyId() : 0)}));
    }
    // Runs aWork on the shown list instead of its modal loop.
    template <class F> TSeamGuard<TChoiceGridRunner> Runner(F aWork)
    {
        return TSeamGuard<TChoiceGridRunner>(&SetChoiceGridRunner, [aWork](TfrmChoiceGrid &aForm) {
            aForm.show();
            aWork(aForm);
            if (aForm.isVisible())
                aForm.reject();
            return aForm.result();
        });
    }
};
