#include "server/demo/DemoCompanyEditor.h"

#include "server/http/Server.h"

namespace server {

namespace {

const char *const DemoPartnerCategories[] = {
    "Gastronomia", "Kultura", "Sport",  "Rekreacja",   "Zdrowie",  "Edukacja",
    "Turystyka",   "Handel",  "Usługi", "Motoryzacja", "Rozrywka",
};

} // namespace

bool seedDemoCompanyEditor(Server &server)
{
    Database &db = server.database();
    std::lock_guard guard(db.lock());
    if (toInt64(db.scalar(QStringLiteral("SELECT COUNT(*) FROM company_partner_categories"))) > 0)
        return false;
    Transaction together(db);
    qint64 id = 1;
    for (const char *name : DemoPartnerCategories)
        db.query(QStringLiteral("INSERT INTO company_partner_categories (id, name) VALUES (?1, ?2)"),
                 {id++, QString::fromUtf8(name)});
    // The earlier demo filed the partner firms under document categories: they now belong to the
    // partner categories, each firm to two of them.
    db.exec(QStringLiteral("DELETE FROM company_categories WHERE category_id NOT IN"
                           " (SELECT id FROM company_partner_categories)"));
    const SqlResult firms = db.query(
        QStringLiteral("SELECT id FROM companies WHERE company_type_id = 19 AND company_master_id = 0 ORDER BY id"));
    qint64 number = 0;
    for (const SqlRow &row : firms.Rows) {
        for (const qint64 category : {number % 11 + 1, (number + 3) % 11 + 1})
            db.query(
                QStringLiteral("INSERT OR IGNORE INTO company_categories (company_id, category_id) VALUES (?1, ?2)"),
                {toInt64(row.value(0)), category});
        ++number;
    }
    // The seat and the mailing address are the offices' own types: listed, never renamed.
    db.exec(QStringLiteral("UPDATE basic_params SET readonly = 1 WHERE kind = 39 AND name IN"
                           " ('Siedziba', 'Korespondencyjny')"));
    together.commit();
    return true;
}

} // namespace server
