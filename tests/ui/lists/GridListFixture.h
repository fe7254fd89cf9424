/*
 * Gives the grid tests one known set of rows whose values they can count on. The constructor fills
 * the table and registers the procedure, so both exist before a derived SetUp calls OpenProducts.
 * The rows come back ordered by id, so grid row n holds id n + 1 until something sorts it. Callers
 * get a plain pointer to the data module's data set, or null when the procedure could not be
 * opened.
 */
#pragma once

// A grid list over the products the server keeps: 41 rows of a table in the server's database,
// read through a stored procedure into the data module's first custom data set.
#include "core/app/MainDM.h"
#include "platform/dataset/DataSet.h"
#include "server/methods/Procedures.h"
#include "server/store/ResultTable.h"
#include "tests/support/DataModuleFixture.h"

class TGridListFixture : public TDataModuleFixture
{
public:
    static constexpr int ProductCount = 41;

    TGridListFixture()
    {
        server::Database &db = Harness.Server().database();
        db.exec(QStringLiteral("CREATE TABLE products (id INTEGER PRIMARY KEY, name TEXT, price REAL, code TEXT, "
                               "read_only INTEGER, note TEXT)"));
        // As 17 and 41 share no factor, the numbers 00 to 40 each occur once, in mixed order: id 1
        // gets 17, id 3 gets 51 - 41 = 10.
        for (int i = 1; i <= ProductCount; ++i)
            db.query(QStringLiteral("INSERT INTO products VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
                     {qint64(i), QStringLiteral("Produkt %1").arg((i * 17) % ProductCount, 2, 10, QLatin1Char('0')),
                      0.0, QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), qint64(i % 10 == 0 ? 1 : 0),
                      QStringLiteral("Uwagi\r\ndo %1").arg(i)});
        // The field descriptions follow the order of the selected columns.
        Harness.Server().procedures().add(QStringLiteral("LPC_Product_SelectAll"), [](const server::ProcCall &call) {
            return server::ProcResult(server::tableFromSql(
                call.db,
                QStringLiteral("SELECT id, name, price, code, read_only, 'ReadOnly', note FROM products ORDER BY id"),
                {},
                {{QStringLiteral("ID"), server::FieldKind::Integer},
                 {QStringLiteral("NAME"), server::FieldKind::String, 40},
                 {QStringLiteral("PRICE"), server::FieldKind::Float},
                 {QStringLiteral("CODE"), server::FieldKind::String, 10},
                 {QStringLiteral("ReadOnly"), server::FieldKind::Boolean},
                 {QStringLiteral("DrawCellFontColorField"), server::FieldKind::String, 20},
                 {QStringLiteral("NOTE"), server::FieldKind::Memo}}));
        });
    }

    // The products, opened from the server.
    TClientDataSet *OpenProducts()
    {
        if (!DataModule->StoredProcOpen(QStringLiteral("dbo"), QStringLiteral("LPC_Product_SelectAll"), QString(), 1,
                                        true))
            return nullptr;
        return DataModule->CustomDataSet(1);
    }
};
