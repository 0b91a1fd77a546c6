#pragma once
#include "core/util/clock.h"
#include "core/util/comport.h"
#include "core/util/currency.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "widgettest.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QScrollBar>

namespace zv::test
{

// The titles of a list's columns that do not show whole in its width, room
// kept for a vertical scroll bar ("" when every column shows whole).
inline std::string ColumnsCut(const DBGridEh *grid)
{
    const QScrollBar *rows = grid->verticalScrollBar();
    const int room = grid->viewport()->width() - (rows->isVisibleTo(grid) ? 0 : rows->sizeHint().width());
    QStringList cut;
    for (int c = 0; c < grid->model()->columnCount(); ++c)
        if (!grid->isColumnHidden(c) && grid->columnViewportPosition(c) + grid->columnWidth(c) > room)
            cut << grid->model()->headerData(c, Qt::Horizontal).toString();
    return cut.join(u'|').toStdString();
}

// A shop for the counter's windows: members of each card kind, goods received
// into stock, the clock at a fixed moment, and receipts kept off the printer.
class CounterTest : public DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        m_openers = commandOpeners();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        WriteBaseSet(db(), {{"isprintxiaopiao", 0}, {"hyxf_money_select", 0}, {"DownZdsj", 0}});
        runQuery(db(), QStringLiteral("insert into hyjb (hyjb, zk, sjjf1, sjjf2) values ('金卡', 8500, 0, 0)"));
    }
    void TearDown() override
    {
        commandOpeners() = m_openers;
        clearPortOverrides();
        Clock::reset();
        DbTest::TearDown();
    }

    struct Member {
        QString hykh;
        QString hyxm;
        QString hyklx = QStringLiteral("储值卡");
        QString hyzt = QStringLiteral("可用");
        QString hykjb = QStringLiteral("金卡");
        double knye_cs = 0;
        QString dqrq;
        QString hypass;
        QString pyjm;
        QString hyxb = QStringLiteral("男");
        QString mobile;
    };
    void addMember(const Member &m)
    {
        runQuery(db(),
                 QStringLiteral("insert into hyxx (hykh, hyxm, pyjm, hyxb, hyzt, hyklx, hykjb, knye_cs, dqrq, hypass, "
                                "mobile, czjcyhms) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '不优惠')"),
                 {m.hykh, m.hyxm, m.pyjm, m.hyxb, m.hyzt, m.hyklx, m.hykjb, Currency::fromDouble(m.knye_cs).toDb(),
                  m.dqrq, m.hypass, m.mobile});
    }
    // A goods item received into stock: a kcxx row and its sprkinfo row.
    void addGoods(const QString &bh, const QString &spmc, double sj, qint64 stock, const QString &sptm = QString(),
                  double zdsj = 0)
    {
        runQuery(
            db(),
            QStringLiteral("insert into kcxx (bh, spmc, pyjm, sptm, sj, zdsj, kcsl) values (?, ?, ?, ?, ?, ?, ?)"),
            {bh, spmc, QString(), sptm, Currency::fromDouble(sj).toDb(), Currency::fromDouble(zdsj).toDb(), stock});
        runQuery(db(), QStringLiteral("insert into sprkinfo (spid, spmc, sptm, rksl) values (?, ?, ?, ?)"),
                 {bh, spmc, sptm, stock});
    }
    // Receipts go to a file that stands in for the printer port LPT1.
    QString receiptPort()
    {
        const QString path = QDir(folder()).filePath(QStringLiteral("lpt1"));
        QFile f(path);
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.close();
        setPortOverride(QStringLiteral("LPT1"), path);
        return path;
    }
    static QByteArray fileBytes(const QString &path)
    {
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        return f.readAll();
    }
    QStringList rows(const QString &sql) const { return rowsOf(db(), sql); }

private:
    QHash<QString, Opener> m_openers;
};

} // namespace zv::test
