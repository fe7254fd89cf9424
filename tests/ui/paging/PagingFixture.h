#pragma once

// A pager against the project's server (the page size comes from the user's settings file and set
// 228) with a driver that counts the rows it is told to and records the page requests it would
// send.
#include "core/lpc/LPCParameterClasses.h"
#include "core/util/PaginationRequest.h"
#include "tests/support/DataModuleFixture.h"
#include "ui/lists/BasePagination.h"
#include "ui/lists/FramePagination.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QToolButton>

#include <memory>

#include <gtest/gtest.h>

class TRecordingPagination : public TBasePagination
{
public:
    void BeforeDataSetRequery(int &aRecordCount) override
    {
        ++Counts;
        aRecordCount = Rows;
    }
    void DataSetRequery(int aPage, int aPagination, const QString &aSort) override
    {
        if (Fail)
            throw Exception(QStringLiteral("Błąd odczytu strony"));
        Requests << PaginationPageRequest(aPage, aPagination, aSort, Desc, Filter(), Search);
        TBasePagination::DataSetRequery(aPage, aPagination, aSort);
    }

    int Rows = 0;
    bool Desc = false;
    bool Fail = false;
    QString Search;
    int Counts = 0;
    QStringList Requests;
};

class TPagingFixture : public ::testing::Test
{
protected:
    TPagingFixture()
    {
        RegisterLPCParameterClasses();
        qputenv("TESSARIA_COMMON_DOCUMENTS", FDocuments.path().toUtf8());
    }
    ~TPagingFixture() override
    {
        Pager.reset();
        qunsetenv("TESSARIA_COMMON_DOCUMENTS");
    }

    // A pager wired to Driver, as a paged list's screen wires it.
    TframePagination &MakePager()
    {
        Pager = std::make_unique<TframePagination>();
        BindPagination(*Pager, Driver);
        Pager->resize(900, 60);
        Pager->show();
        return *Pager;
    }
    template <class T> T *Find(const char *aName) const { return Pager->findChild<T *>(QLatin1String(aName)); }
    QToolButton *Button(const char *aName) const { return Find<QToolButton>(aName); }
    QLineEdit *PageEdit() const { return Find<QLineEdit>("edtPage"); }
    QComboBox *SizeBox() const { return Find<QComboBox>("cbPagination"); }
    QString PagesLabel() const { return Find<QLabel>("lblPageCount")->text(); }
    QStringList SizeItems() const
    {
        QStringList items;
        for (int i = 0; i < SizeBox()->count(); ++i)
            items << SizeBox()->itemText(i);
        return items;
    }
    // first, prior, edit, next, last: "1" enabled, "0" disabled.
    QString Enabled() const
    {
        QString flags;
        for (const char *name : {"btnFirst", "btnPrior", "edtPage", "btnNext", "btnLast"})
            flags += Find<QWidget>(name)->isEnabled() ? QLatin1Char('1') : QLatin1Char('0');
        return flags;
    }
    QString LastRequest() const { return Driver.Requests.isEmpty() ? QString() : Driver.Requests.last(); }

    TDataModuleFixture Server;
    QTemporaryDir FDocuments;
    TRecordingPagination Driver;
    std::unique_ptr<TframePagination> Pager;
};
