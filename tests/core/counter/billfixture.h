/*
 * Builds bills for tests in the two steps the counter uses: pending lines are entered under a bill
 * number, and a save under the same number turns them into a bill. Separate builders fill the
 * return and count-card forms, so a test can alter a field before it saves. The remaining helpers
 * take a right away or read member and stock rows as text, to be compared before and after an
 * operation.
 */
#pragma once
// Returns, count-card uses and saved bills of the counter, driven through
// the counter's operations.
#include "consumptionfixture.h"
#include "core/counter/billedit.h"
#include "core/counter/countcarduse.h"
#include "core/counter/memberreturn.h"
#include "core/util/clock.h"
#include "core/util/sql.h"

namespace zv::test
{

class BillTest : public ConsumptionTest
{
protected:
    // A return line of one unit per entry, as the lookup adds it.
    void enterReturn(const QList<QString> &goods, const char *zk = "1", const char *standard = "10",
                     const QString &number = Bill)
    {
        for (const QString &spid : goods) {
            const counter::AddLineResult r =
                counter::AddPickedReturnLine(db(), key(number), spid, cur(zk), QString::fromUtf8(standard));
            // An ASSERT leaves only this helper, not the calling test. The refusal is read only
            // when the line was not added, which is when it holds a text.
            ASSERT_TRUE(r.added()) << r.refusal->text.toStdString();
        }
    }
    // Sets the quantity of a pending line through the return editor.
    void setReturnQuantity(qint64 id, qint64 n, const char *standard = "10", const QString &number = Bill)
    {
        // The line is loaded first, so that its other values go back unchanged and only the
        // quantity and the total differ.
        const std::optional<counter::PendingLine> l = counter::LoadPendingLine(db(), key(number), id);
        ASSERT_TRUE(l.has_value());
        // The editor takes text, and the total has to agree with the quantity: a unit price of 60
        // with n = 3 gives "180".
        const counter::EditorValues v{l->dj.toShortest(),   QString::number(n),         l->zk.toShortest(),
                                      l->zhdj.toShortest(), (l->zhdj * n).toShortest(), l->mxbz};
        const counter::EditorSave s =
            counter::SaveLineEdit(db(), key(number), id, v, QString::fromUtf8(standard), counter::ReturnLineEditor);
        ASSERT_TRUE(s.saved()) << s.refusal->text.toStdString();
    }
    counter::MemberReturn memberReturn(const QString &hykh, counter::RefundWay way, const char *refund,
                                       const char *standard = "10", const QString &number = Bill)
    {
        counter::MemberReturn r;
        r.xfid = number;
        r.hykh = hykh;
        // A fixed name, whatever name the card's holder was added with.
        r.hyxm = QStringLiteral("某人");
        r.way = way;
        r.refund = QString::fromUtf8(refund);
        r.standard = QString::fromUtf8(standard);
        return r;
    }
    counter::ReturnBill saveReturn(const counter::MemberReturn &r)
    {
        return counter::SaveMemberReturn(db(), r, operatorName(), Station, Clock::now());
    }

    counter::CountCardUse countUse(const QString &hykh, const char *n, const char *p, const QString &number = Bill)
    {
        // The remaining uses are read from the member's row during this call. The member must
        // therefore exist already, and a form built before another use is saved still shows the
        // older count.
        counter::CountCardUse u;
        u.xfid = number;
        u.hykh = hykh;
        u.hyxm = QStringLiteral("某人");
        u.uses = QString::fromUtf8(n);
        u.pointsPerUse = QString::fromUtf8(p);
        // As the form shows them when it opens.
        u.usesLeft = Currency::fromDb(scalar(db(), QStringLiteral("select knye_cs from hyxx where hykh=?"), {hykh}));
        return u;
    }
    counter::CountCardBill saveUse(const counter::CountCardUse &u)
    {
        return counter::SaveCountCardUse(db(), u, operatorName(), Clock::now());
    }

    // A sale of the given lines saved directly, paid as given.
    QString sell(const QString &hykh, const QList<QPair<QString, qint64>> &lines, const char *paid,
                 const char *standard = "10", const QString &number = Bill)
    {
        // Entering and saving must share the number and the standard. A test that needs a second
        // bill has to pass a number of its own.
        enter(lines, "1", standard, number);
        return save(sale(hykh, counter::Payment::Direct, paid, standard, number)).xfid;
    }

    void withoutRight(const char *column)
    {
        // A column name cannot be bound as a parameter, so it is put into the text; the operator's
        // name is bound.
        runQuery(db(), QStringLiteral("update operator set %1=0 where czy=?").arg(QLatin1String(column)),
                 {operatorName()});
    }

    // The member's row as text, level aside.
    QString memberFigures(const QString &hykh) const
    {
        // An unknown card gives an empty text, so a comparison means something only for a member
        // that exists.
        return rowsOf(db(),
                      QStringLiteral("select knye_cs,hyjf,ljxf,xfcs,ljxftoxj from hyxx where hykh='%1'").arg(hykh))
            .join(QLatin1Char('\n'));
    }
    // Every other column of the member's row, to show an operation leaves them alone.
    QString memberRest(const QString &hykh, const QStringList &changed) const
    {
        // The names come from the table itself, so a column added later is compared without a
        // change here.
        QStringList columns;
        for (const QString &row : rowsOf(db(), QStringLiteral("select name from pragma_table_info('hyxx')")))
            if (!changed.contains(row))
                columns << row;
        return rowsOf(db(), QStringLiteral("select %1 from hyxx where hykh='%2'").arg(columns.join(u','), hykh))
            .join(QLatin1Char('\n'));
    }
    QString stockOf(const QString &spid) const
    {
        // Joins the goods row with its stock record, so one text shows whether both were put back.
        return rowsOf(db(), QStringLiteral("select k.kcsl,s.rksl,s.xfsl from kcxx k join sprkinfo s on s.spid=k.bh "
                                           "where k.bh='%1'")
                                .arg(spid))
            .join(QLatin1Char('\n'));
    }
    // Gives the scaled whole number as the tables hold it: "505" becomes "5050000" and "-93"
    // becomes "-930000".
    static QString raw(const char *money) { return QString::number(cur(money).raw()); }
};

} // namespace zv::test
