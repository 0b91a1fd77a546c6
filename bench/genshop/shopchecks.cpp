/*
 * Audits a finished shop database by running a fixed list of SQL statements, each written to
 * select the rows that break one rule, so an empty result means the rule holds. The list is built
 * once, on first use, from hand-written statements plus generated ones that compare stored sums
 * with freshly computed sums. The checker opens the file read-only, walks the list in order and
 * turns each statement into an outcome with a violation count, some sample rows, the time taken
 * and any error text. A rule that fails to run is recorded in its own outcome, and the remaining
 * rules still run.
 */
#include "shopchecks.h"

#include "sqlitewriter.h"

#include "core/reports/purchasesums.h"
#include "core/reports/summaries.h"

#include <chrono>
#include <string_view>

namespace zv::bench
{

// In these statements sales are the bills with a positive amount due, member
// returns those with a negative one, count-card uses those without (ysje NULL).
const std::vector<ConsistencyRule> &consistencyRules()
{
    // Amounts in these statements are integers in ten-thousandths: 100 is a cent and 10000 a whole
    // unit. A count-card bill with xfje 30000 therefore counts as 3 visits. Discounted prices are
    // recomputed in integer arithmetic with halves going to the even neighbour: dj 12345 at zk
    // 9000 gives 11110 remainder 5000 and stays 11110, while dj 12355 gives 11119 remainder 5000
    // and becomes 11120. The CASE after each division adds that last unit, so a change to the
    // rounding in the stored data has to be matched in every statement that repeats it.
    static const std::vector<ConsistencyRule> rules = [] {
        // Comparing with NULL yields NULL, which WHERE treats as no match, so a plain <> would
        // hide a missing sum. That is why left-joined sums go through coalesce(..., 0) or IS NOT.
        // Running totals order rows by time, then k, then id, so goods received at 00:00:00 count
        // before that day's sales. Average cost restarts at the receipt's price when stock is zero
        // and is weighted otherwise: 10 pieces at 20000 plus 5 costing 130000 give 330000 / 15 =
        // 22000. Inner joins drop rows whose member is missing; the rule about rows referring to
        // existing members reports those.
        std::vector<ConsistencyRule> list = {
            {"member points equal the sum of their points history",
             R"(SELECT h.hykh, h.hyjf, coalesce(p.s, 0) FROM hyxx h
            LEFT JOIN (SELECT hykh, sum(jf) s FROM hyjfinfo GROUP BY hykh) p ON p.hykh = h.hykh
            WHERE h.hyjf <> coalesce(p.s, 0)
            UNION ALL SELECT hykh, NULL, sum(jf) FROM hyjfinfo WHERE hykh NOT IN (SELECT hykh FROM hyxx) GROUP BY hykh)"},

            {"every bill with points has its points-history row at the same moment",
             R"(SELECT x.xfid, x.sdjf FROM xfxx x
            WHERE x.sdjf <> 0 AND NOT EXISTS (
              SELECT 1 FROM hyjfinfo p WHERE p.hykh = x.hykh AND p.jfid = x.xfrq AND p.jf = x.sdjf
              AND (x.ysje IS NULL OR p.remark LIKE '%' || x.xfid || '%')))"},

            {"points of bills and of redemptions add up per member to their history rows",
             R"(WITH b AS (SELECT hykh, sum(sdjf) s FROM xfxx GROUP BY hykh),
                 j AS (SELECT hykh, sum(zjf) s FROM jifen WHERE czy <> '' GROUP BY hykh),
                 p AS (SELECT hykh,
                         sum(CASE WHEN remark LIKE '会员消费，%' OR remark LIKE '会员退货，%' OR remark LIKE '消费：%'
                             THEN jf ELSE 0 END) bills,
                         sum(CASE WHEN remark LIKE '会员积分兑换，%' THEN -jf ELSE 0 END) redeemed
                       FROM hyjfinfo GROUP BY hykh)
            SELECT h.hykh, b.s, p.bills, j.s, p.redeemed FROM hyxx h
            LEFT JOIN b ON b.hykh = h.hykh LEFT JOIN j ON j.hykh = h.hykh LEFT JOIN p ON p.hykh = h.hykh
            WHERE coalesce(b.s, 0) <> coalesce(p.bills, 0) OR coalesce(j.s, 0) <> coalesce(p.redeemed, 0))"},

            {"points history never takes a member below zero",
             R"(SELECT hykh, jfid, s FROM (
              SELECT hykh, jfid, sum(jf) OVER (PARTITION BY hykh ORDER BY jfid, id ROWS UNBOUNDED PRECEDING) s
              FROM hyjfinfo) WHERE s < 0)"},

            {"points-history kind matches the sign",
             R"(SELECT id, jflx, jf FROM hyjfinfo
            WHERE NOT ((jflx = '增加积分' AND jf >= 0) OR (jflx = '减少积分' AND jf <= 0)))"},

            {"member spend, visits and recharge totals equal their bills and recharges",
             R"(WITH s AS (SELECT hykh, sum(CASE WHEN ysje IS NOT NULL THEN xfje ELSE 0 END) spend,
                              sum(CASE WHEN ysje IS NOT NULL THEN 1 ELSE xfje / 10000 END) visits
                       FROM xfxx GROUP BY hykh),
                 c AS (SELECT hykh, sum(czje) paid, count(*) n FROM chongzhi GROUP BY hykh)
            SELECT h.hykh, h.ljxf, s.spend, h.xfcs, s.visits, h.ljczje, c.paid, h.czcs, c.n FROM hyxx h
            LEFT JOIN s ON s.hykh = h.hykh LEFT JOIN c ON c.hykh = h.hykh
            WHERE h.ljxf <> coalesce(s.spend, 0) OR h.xfcs <> coalesce(s.visits, 0)
               OR h.ljczje <> coalesce(c.paid, 0) OR h.czcs <> coalesce(c.n, 0))"},

            {"balances and uses left equal recharges less what the card paid (plus spend-to-cash rewards)",
             R"(WITH s AS (SELECT hykh, sum(CASE WHEN ysje > 0 THEN xfje ELSE 0 END) sales, sum(coalesce(czk, 0)) card,
                              sum(CASE WHEN ysje IS NULL THEN xfje ELSE 0 END) uses
                       FROM xfxx GROUP BY hykh),
                 c AS (SELECT hykh, sum(sjczje) credit FROM chongzhi GROUP BY hykh)
            SELECT h.hykh, h.hyklx, h.knye_cs, c.credit, s.card, s.uses FROM hyxx h
            LEFT JOIN s ON s.hykh = h.hykh LEFT JOIN c ON c.hykh = h.hykh LEFT JOIN czjcset o ON o.yhmc = h.czjcyhms
            WHERE CASE h.hyklx
              WHEN '折扣卡' THEN h.knye_cs <> 0 OR coalesce(c.credit, 0) <> 0 OR coalesce(s.card, 0) <> 0
              WHEN '储值卡' THEN h.knye_cs <> coalesce(c.credit, 0) - coalesce(s.card, 0)
                   + CASE WHEN o.yhzl_type = 1 THEN (coalesce(s.sales, 0) - h.ljxftoxj) / o.ljxf * o.yhje_cs ELSE 0 END
              WHEN '计次卡' THEN h.knye_cs <> coalesce(c.credit, 0) - coalesce(s.uses, 0) OR coalesce(s.card, 0) <> 0
              ELSE 1 END)"},

            {"spend counted toward an offer equals the sales, less the rewards paid out",
             R"(WITH s AS (SELECT hykh, sum(CASE WHEN ysje > 0 THEN xfje ELSE 0 END) sales FROM xfxx GROUP BY hykh)
            SELECT h.hykh, h.ljxftoxj, s.sales, o.ljxf FROM hyxx h
            LEFT JOIN s ON s.hykh = h.hykh LEFT JOIN czjcset o ON o.yhmc = h.czjcyhms
            WHERE CASE WHEN h.hyklx = '储值卡' AND coalesce(o.yhzl_type, 0) = 1
              THEN h.ljxftoxj < 0 OR h.ljxftoxj >= o.ljxf OR (coalesce(s.sales, 0) - h.ljxftoxj) % o.ljxf <> 0
              ELSE h.ljxftoxj <> coalesce(s.sales, 0) END)"},

            {"stored value and uses never go below zero along the way",
             R"(WITH e AS (SELECT hykh, czid t, 0 k, ID id, sjczje v FROM chongzhi
                       UNION ALL SELECT hykh, xfrq, 1, id,
                              CASE WHEN ysje IS NULL THEN -xfje ELSE -coalesce(czk, 0) END FROM xfxx),
                 r AS (SELECT e.hykh, e.t, sum(e.v) OVER (PARTITION BY e.hykh ORDER BY e.t, e.k, e.id
                                                          ROWS UNBOUNDED PRECEDING) s
                       FROM e JOIN hyxx h ON h.hykh = e.hykh LEFT JOIN czjcset o ON o.yhmc = h.czjcyhms
                       WHERE h.hyklx IN ('储值卡', '计次卡') AND coalesce(o.yhzl_type, 0) <> 1)
            SELECT hykh, t, s FROM r WHERE s < 0)"},

            {"bill amounts and points equal their lines; count-card uses have none",
             R"(WITH l AS (SELECT xfid, sum(hjje) t, sum(sdjf) p, count(*) n FROM xfsp GROUP BY xfid)
            SELECT x.xfid, x.ysje, l.t, x.sdjf, l.p FROM xfxx x LEFT JOIN l ON l.xfid = x.xfid
            WHERE (x.ysje IS NULL AND (l.n IS NOT NULL OR x.jf_bl IS NOT NULL OR x.xj IS NOT NULL OR x.czk IS NOT NULL
                                       OR x.xfje <= 0 OR x.xfje % 10000 <> 0))
               OR (x.ysje IS NOT NULL AND (l.n IS NULL OR x.sdjf <> l.p
                   OR (x.ysje <> l.t AND NOT (x.ysje % 100 = 0 AND abs(x.ysje - l.t) <= 50)))))"},

            {"bill payments add up: cash plus card equals the amount received, rounded to cents",
             R"(SELECT xfid, xfje, ysje, xj, czk FROM xfxx WHERE ysje IS NOT NULL
            AND (coalesce(xj, 0) + coalesce(czk, 0) <> xfje OR xfje % 100 <> 0 OR abs(xfje - ysje) > 50
                 OR (ysje > 0 AND (xfje < 0 OR coalesce(xj, 0) < 0 OR coalesce(czk, 0) < 0))
                 OR (ysje < 0 AND (xfje > 0 OR coalesce(xj, 0) > 0 OR coalesce(czk, 0) > 0))))"},

            {"lines carry the bill's number, card and signs, and their prices",
             R"(SELECT s.id, s.xfid FROM xfsp s LEFT JOIN xfxx x ON x.xfid = s.xfid
            WHERE x.xfid IS NULL OR x.hykh <> s.hykh OR x.ysje IS NULL
               OR (x.ysje > 0 AND (s.sl <= 0 OR s.hjje < 0 OR s.sdjf < 0))
               OR (x.ysje < 0 AND (s.sl >= 0 OR s.hjje > 0 OR s.sdjf > 0))
               OR s.dj < 0 OR s.zk <= 0 OR s.hjje <> s.zhdj * s.sl
               OR s.zhdj <> s.dj * s.zk / 10000 + CASE WHEN (s.dj * s.zk) % 10000 > 5000
                    OR ((s.dj * s.zk) % 10000 = 5000 AND (s.dj * s.zk / 10000) % 2 = 1) THEN 1 ELSE 0 END
               OR substr(s.xfid_bak, 1, 14) <> s.xfid)"},

            {"card kinds: count-card uses only on count cards, card payments only on stored-value cards",
             R"(SELECT x.xfid, h.hyklx FROM xfxx x JOIN hyxx h ON h.hykh = x.hykh
            WHERE (x.ysje IS NULL AND h.hyklx <> '计次卡') OR (x.ysje IS NOT NULL AND h.hyklx = '计次卡')
               OR (x.czk IS NOT NULL AND h.hyklx <> '储值卡')
            UNION ALL SELECT c.czid, h.hyklx FROM chongzhi c JOIN hyxx h ON h.hykh = c.hykh
            WHERE h.hyklx NOT IN ('储值卡', '计次卡') OR h.hyxm = '无卡客户')"},

            {"recharges follow the member's offer",
             R"(SELECT c.ID, c.hykh, c.czje, c.yhje, c.sjczje FROM chongzhi c JOIN hyxx h ON h.hykh = c.hykh
            JOIN czjcset o ON o.yhmc = h.czjcyhms
            WHERE CASE o.yhzl_type
              WHEN 0 THEN c.yhje IS NULL OR c.yhje <> c.sjczje - c.czje
                   OR c.sjczje <> c.czje * o.yhl / 10000 + CASE WHEN (c.czje * o.yhl) % 10000 > 5000
                        OR ((c.czje * o.yhl) % 10000 = 5000 AND (c.czje * o.yhl / 10000) % 2 = 1) THEN 1 ELSE 0 END
              WHEN 1 THEN c.yhje IS NOT 0 OR c.sjczje <> c.czje
              ELSE c.yhje IS NOT NULL OR c.sjczje * o.ljxf <> c.czje * o.yhje_cs END)"},

            {"bills fall between the card's issue and its expiry",
             R"(SELECT x.xfid, h.hykh, h.bkrq, h.dqrq FROM xfxx x JOIN hyxx h ON h.hykh = x.hykh
            WHERE h.hykh <> '0000' AND (substr(x.xfrq, 1, 10) < h.bkrq OR (h.dqrq <> '' AND substr(x.xfrq, 1, 10) >= h.dqrq))
            UNION ALL SELECT c.czid, h.hykh, h.bkrq, h.dqrq FROM chongzhi c JOIN hyxx h ON h.hykh = c.hykh
            WHERE substr(c.czid, 1, 10) < h.bkrq
            UNION ALL SELECT j.jfid, h.hykh, h.bkrq, h.dqrq FROM jifen j JOIN hyxx h ON h.hykh = j.hykh
            WHERE substr(j.jfid, 1, 10) < h.bkrq OR (h.dqrq <> '' AND substr(j.jfid, 1, 10) >= h.dqrq))"},

            {"stock counts equal receipts less purchase returns less sales",
             R"(WITH r AS (SELECT spid, sum(sl) s FROM rkinfo GROUP BY spid),
                 t AS (SELECT spid, sum(sl) s FROM thinfo GROUP BY spid),
                 x AS (SELECT spid, sum(sl) s FROM xfsp GROUP BY spid)
            SELECT k.bh, k.kcsl, p.rksl, p.xfsl, r.s, t.s, x.s FROM kcxx k
            LEFT JOIN sprkinfo p ON p.spid = k.bh LEFT JOIN r ON r.spid = k.bh
            LEFT JOIN t ON t.spid = k.bh LEFT JOIN x ON x.spid = k.bh
            WHERE k.kcsl <> coalesce(r.s, 0) - coalesce(t.s, 0) - coalesce(x.s, 0) OR k.kcsl < 0
               OR (p.spid IS NULL) <> (r.s IS NULL)
               OR (p.spid IS NOT NULL AND (p.rksl <> k.kcsl OR p.xfsl <> coalesce(x.s, 0)))
            UNION ALL SELECT spid, NULL, rksl, xfsl, NULL, NULL, NULL FROM sprkinfo WHERE spid NOT IN (SELECT bh FROM kcxx))"},

            {"stock never goes below zero along the way (receipts in the morning, purchase returns at night)",
             R"(WITH m AS (SELECT spid, rkrq || ' 00:00:00' t, 0 k, id, sl q FROM rkinfo
                       UNION ALL SELECT spid, xfrq, 1, id, -sl FROM xfsp
                       UNION ALL SELECT spid, thrq || ' 23:59:59', 2, ID, -sl FROM thinfo)
            SELECT spid, t, s FROM (
              SELECT spid, t, sum(q) OVER (PARTITION BY spid ORDER BY t, k, id ROWS UNBOUNDED PRECEDING) s FROM m)
            WHERE s < 0)"},

            {"average cost replays every receipt in turn; last price and date are the newest receipt's",
             R"(WITH RECURSIVE
              m AS (SELECT spid, rkrq || ' 00:00:00' t, 0 k, id, sl q, zje, zhdj FROM rkinfo
                    UNION ALL SELECT spid, xfrq, 1, id, -sl, 0, 0 FROM xfsp
                    UNION ALL SELECT spid, thrq || ' 23:59:59', 2, ID, -sl, 0, 0 FROM thinfo),
              r AS (SELECT spid, k, q, zje, zhdj,
                      sum(q) OVER (PARTITION BY spid ORDER BY t, k, id ROWS UNBOUNDED PRECEDING) - q before,
                      row_number() OVER (PARTITION BY spid ORDER BY t, k, id) n FROM m),
              rc AS MATERIALIZED (SELECT spid, row_number() OVER (PARTITION BY spid ORDER BY n) n, before, q, zje, zhdj
                    FROM r WHERE k = 0),
              c(spid, n, cost) AS (
                SELECT DISTINCT spid, 0, 0 FROM rc
                UNION ALL
                SELECT rc.spid, rc.n, CASE WHEN rc.before = 0 THEN rc.zhdj ELSE
                  (rc.zje + rc.before * c.cost) / (rc.before + rc.q)
                  + CASE WHEN (rc.zje + rc.before * c.cost) % (rc.before + rc.q) * 2 > rc.before + rc.q
                           OR ((rc.zje + rc.before * c.cost) % (rc.before + rc.q) * 2 = rc.before + rc.q
                               AND ((rc.zje + rc.before * c.cost) / (rc.before + rc.q)) % 2 = 1)
                    THEN 1 ELSE 0 END END
                FROM c JOIN rc ON rc.spid = c.spid AND rc.n = c.n + 1),
              f AS (SELECT spid, cost FROM c WHERE (spid, n) IN (SELECT spid, max(n) FROM c GROUP BY spid)),
              last AS (SELECT spid, zhdj, rkrq FROM (
                         SELECT spid, zhdj, rkrq, row_number() OVER (PARTITION BY spid ORDER BY rkrq DESC, id DESC) n
                         FROM rkinfo) WHERE n = 1)
            SELECT k.bh, k.cbj, f.cost, k.zjjj, last.zhdj, k.zjjhrq, last.rkrq FROM kcxx k
            LEFT JOIN f ON f.spid = k.bh LEFT JOIN last ON last.spid = k.bh
            WHERE k.cbj <> coalesce(f.cost, 0) OR k.zjjj <> coalesce(last.zhdj, 0) OR k.zjjhrq <> coalesce(last.rkrq, ''))"},

            {"receipts: payable is the sum of the lines, paid is the sum of the payments, paid + unpaid = payable",
             R"(WITH l AS (SELECT rkid, sum(zje) t, min(zje) lo, min(sl) sl FROM rkinfo GROUP BY rkid),
                 p AS (SELECT rkid, sum(fkje) s FROM ghsyfkinfo GROUP BY rkid)
            SELECT r.rkid, r.yfje, l.t, r.yf, p.s, r.wfje, r.fkfs FROM rkd r
            LEFT JOIN l ON l.rkid = r.rkid LEFT JOIN p ON p.rkid = r.rkid
            WHERE r.yfje IS NOT l.t OR r.yf + r.wfje <> r.yfje OR r.yf <> coalesce(p.s, 0)
               OR (r.fkfs = '现付') <> (r.wfje = 0) OR r.fkfs NOT IN ('现付', '挂帐') OR r.yf < 0 OR r.wfje < 0
               OR l.lo <= 0 OR l.sl <= 0
            UNION ALL SELECT rkid, NULL, NULL, NULL, NULL, NULL, NULL FROM rkinfo WHERE rkid NOT IN (SELECT rkid FROM rkd)
            UNION ALL SELECT rkid, NULL, NULL, NULL, fkje, NULL, NULL FROM ghsyfkinfo WHERE rkid NOT IN (SELECT rkid FROM rkd))"},

            {"purchase returns: refund due is the sum of the lines, refunded is the sum of the refunds",
             R"(WITH l AS (SELECT thid, sum(zje) t, min(zje) lo, min(sl) sl FROM thinfo GROUP BY thid),
                 p AS (SELECT djid, sum(tkje) s FROM ghsytkinfo GROUP BY djid)
            SELECT r.thid, r.ytje, l.t, r.yt, p.s, r.wtje, r.tkfs FROM thd r
            LEFT JOIN l ON l.thid = r.thid LEFT JOIN p ON p.djid = r.thid
            WHERE r.ytje IS NOT l.t OR r.yt + r.wtje <> r.ytje OR r.yt <> coalesce(p.s, 0)
               OR (r.tkfs = '现付') <> (r.wtje = 0) OR r.tkfs NOT IN ('现付', '挂帐') OR r.yt < 0 OR r.wtje < 0
               OR l.lo <= 0 OR l.sl <= 0
            UNION ALL SELECT thid, NULL, NULL, NULL, NULL, NULL, NULL FROM thinfo WHERE thid NOT IN (SELECT thid FROM thd)
            UNION ALL SELECT djid, NULL, NULL, NULL, tkje, NULL, NULL FROM ghsytkinfo WHERE djid NOT IN (SELECT thid FROM thd))"},

            {"document lines carry their header's date, supplier and operator",
             R"(SELECT l.rkid, l.spid FROM rkinfo l JOIN rkd r ON r.rkid = l.rkid
            WHERE l.rkrq <> r.rkrq OR l.ghs <> r.ghs OR l.czy <> r.czy OR substr(l.rkid_bak, 1, 14) <> l.rkid
               OR l.zhdj <> l.jhj * l.zk / 10000 + CASE WHEN (l.jhj * l.zk) % 10000 > 5000
                    OR ((l.jhj * l.zk) % 10000 = 5000 AND (l.jhj * l.zk / 10000) % 2 = 1) THEN 1 ELSE 0 END
               OR l.zje <> l.zhdj * l.sl
            UNION ALL SELECT l.thid, l.spid FROM thinfo l JOIN thd r ON r.thid = l.thid
            WHERE l.thrq <> r.thrq OR l.ghs <> r.ghs OR l.czy <> r.czy OR substr(l.thid_bak, 1, 14) <> l.thid
               OR l.zje <> l.zhdj * l.sl
            UNION ALL SELECT p.fkid, p.rkid FROM ghsyfkinfo p JOIN rkd r ON r.rkid = p.rkid
            WHERE p.ghs <> r.ghs OR p.fkrq < r.rkrq
            UNION ALL SELECT p.tkid, p.djid FROM ghsytkinfo p JOIN thd r ON r.thid = p.djid
            WHERE p.ghs <> r.ghs OR p.tkrq < r.thrq)"},

            {"the purchase ledger has one row per receipt and return line, returns negated",
             R"(WITH a AS (SELECT rkid d, spid, 'rk' bj, '采购入库' djlx, rkrq rq, ghs, sum(sl) sl, sum(zje) zje, count(*) n
                       FROM rkinfo GROUP BY 1, 2
                       UNION ALL SELECT thid, spid, 'tk', '采购退货', thrq, ghs, -sum(sl), -sum(zje), count(*)
                       FROM thinfo GROUP BY 1, 2),
                 b AS (SELECT djh d, spid, bj, djlx, kdrq rq, ghs, sum(sl) sl, sum(zje) zje, count(*) n
                       FROM spzhd GROUP BY 1, 2)
            SELECT a.d, a.spid FROM a LEFT JOIN b ON b.d = a.d AND b.spid = a.spid
            WHERE b.d IS NULL OR a.sl <> b.sl OR a.zje <> b.zje OR a.n <> b.n OR a.bj <> b.bj OR a.djlx <> b.djlx
               OR a.rq <> b.rq OR a.ghs <> b.ghs
            UNION ALL SELECT b.d, b.spid FROM b LEFT JOIN a ON a.d = b.d AND a.spid = b.spid WHERE a.d IS NULL)"},

            {"supplier accounts hold the sums of their receipts and returns",
             R"(WITH r AS (SELECT ghs, sum(yfje) a, sum(yf) b, sum(wfje) c FROM rkd GROUP BY ghs),
                 t AS (SELECT ghs, sum(ytje) a, sum(yt) b, sum(wtje) c FROM thd GROUP BY ghs),
                 n AS (SELECT ghs FROM r UNION SELECT ghs FROM t)
            SELECT n.ghs, g.yfje, r.a, g.yf, r.b, g.wfje, r.c, g.ytje, t.a, g.yt, t.b, g.wtje, t.c FROM n
            LEFT JOIN ghsyfyt g ON g.ghs = n.ghs LEFT JOIN r ON r.ghs = n.ghs LEFT JOIN t ON t.ghs = n.ghs
            LEFT JOIN ghsxx s ON s.ghsmc = n.ghs
            WHERE g.ghs IS NULL OR s.ghsmc IS NULL OR g.lxr IS NOT s.lxr OR g.dh IS NOT s.dh OR g.yhzh IS NOT s.yhzh
               OR g.yfje <> coalesce(r.a, 0) OR g.yf <> coalesce(r.b, 0) OR g.wfje <> coalesce(r.c, 0)
               OR g.ytje <> coalesce(t.a, 0) OR g.yt <> coalesce(t.b, 0) OR g.wtje <> coalesce(t.c, 0)
            UNION ALL SELECT ghs, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL FROM ghsyfyt
            WHERE ghs NOT IN (SELECT ghs FROM n))"},

            {"document numbers: prefix, the document's date, serials 0001 upwards in the order saved, unique",
             R"(WITH d AS (
              SELECT 'RK' p, rkid num, rkrq day, id FROM rkd
              UNION ALL SELECT 'TH', thid, thrq, id FROM thd
              UNION ALL SELECT 'FK', fkid, fkrq, id FROM ghsyfkinfo
              UNION ALL SELECT 'TK', tkid, tkrq, id FROM ghsytkinfo
              UNION ALL SELECT 'XF', xfid, substr(xfrq, 1, 10), id FROM xfxx),
            n AS (SELECT p, num, day, row_number() OVER (PARTITION BY p, substr(num, 1, 10) ORDER BY id) serial,
                         count(*) OVER (PARTITION BY p, num) copies FROM d)
            SELECT p, num, day FROM n
            WHERE length(num) <> 14 OR substr(num, 1, 2) <> p OR date(day) IS NOT day
               OR substr(num, 3, 8) <> replace(day, '-', '') OR substr(num, 11, 4) GLOB '*[^0-9]*'
               OR CAST(substr(num, 11, 4) AS INTEGER) <> serial OR copies <> 1)"},

            {"card and goods numbers have the configured length",
             R"(SELECT hykh, hyxm FROM hyxx WHERE hykh <> '0000' AND (length(hykh) <> (SELECT hyid_length FROM baseset)
              OR hykh GLOB '*[^0-9]*')
            UNION ALL SELECT bh, spmc FROM kcxx WHERE length(bh) <> (SELECT spid_length FROM baseset) OR bh GLOB '*[^0-9]*'
            UNION ALL SELECT 'walk-in card', count(*) FROM hyxx WHERE hykh = '0000' AND hyxm = '无卡客户' HAVING count(*) <> 1)"},

            {"member rows name existing levels, groups and offers of their card kind",
             R"(SELECT h.hykh, h.hyklx, h.hykjb, h.hyfz, h.czjcyhms FROM hyxx h
            LEFT JOIN hyjb l ON l.hyjb = h.hykjb LEFT JOIN czjcset o ON o.yhmc = h.czjcyhms
            WHERE l.hyjb IS NULL OR (h.hyfz <> '' AND h.hyfz NOT IN (SELECT fz_name FROM hyfz))
               OR h.hyzt NOT IN ('可用', '挂失', '停用') OR h.hyklx NOT IN ('折扣卡', '储值卡', '计次卡')
               OR (h.hyklx = '折扣卡' AND h.czjcyhms <> '')
               OR (h.hyklx = '储值卡' AND (o.yhmc IS NULL OR o.yhzl_type = 2))
               OR (h.hyklx = '计次卡' AND (o.yhmc IS NULL OR o.yhzl_type <> 2))
               OR (h.dqrq <> '' AND date(h.dqrq) IS NOT h.dqrq) OR (h.hykh <> '0000' AND date(h.bkrq) IS NOT h.bkrq)
               OR (h.birthday <> '' AND date(h.birthday) IS NOT h.birthday)
               OR h.knye_cs < 0 OR h.xfcs < 0 OR h.czcs < 0)"},

            {"rows refer to members, goods, gifts and categories that exist",
             R"(SELECT 'xfxx', hykh FROM xfxx WHERE hykh NOT IN (SELECT hykh FROM hyxx)
            UNION ALL SELECT 'chongzhi', hykh FROM chongzhi WHERE hykh NOT IN (SELECT hykh FROM hyxx)
            UNION ALL SELECT 'jifen', hykh FROM jifen WHERE hykh NOT IN (SELECT hykh FROM hyxx)
            UNION ALL SELECT 'sjtx', hykh FROM sjtx WHERE hykh NOT IN (SELECT hykh FROM hyxx)
            UNION ALL SELECT 'xfsp', s.spid FROM xfsp s LEFT JOIN kcxx k ON k.bh = s.spid
              WHERE k.bh IS NULL OR s.lbid <> k.lbid OR s.spmc <> k.spmc OR s.dj <> k.sj
            UNION ALL SELECT 'rkinfo', l.spid FROM rkinfo l LEFT JOIN kcxx k ON k.bh = l.spid
              WHERE k.bh IS NULL OR l.spmc <> k.spmc OR l.sptm <> k.sptm OR l.spgg <> k.spgg OR l.dw <> k.dw
            UNION ALL SELECT 'thinfo', spid FROM thinfo WHERE spid NOT IN (SELECT bh FROM kcxx)
            UNION ALL SELECT 'kcxx', bh FROM kcxx WHERE lbid <> -1 AND lbid NOT IN (SELECT id FROM splb)
            UNION ALL SELECT 'splb', id FROM splb WHERE pid <> -1 AND pid NOT IN (SELECT id FROM splb)
            UNION ALL SELECT 'hyfz', id FROM hyfz WHERE pid <> -1 AND pid NOT IN (SELECT id FROM hyfz))"},

            {"purchase documents, ledger rows, payments, refunds and accounts name a supplier that exists",
             R"(SELECT 'rkd', rkid, ghs FROM rkd WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx)
            UNION ALL SELECT 'thd', thid, ghs FROM thd WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx)
            UNION ALL SELECT 'spzhd', djh, ghs FROM spzhd WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx)
            UNION ALL SELECT 'ghsyfkinfo', fkid, ghs FROM ghsyfkinfo WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx)
            UNION ALL SELECT 'ghsytkinfo', tkid, ghs FROM ghsytkinfo WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx)
            UNION ALL SELECT 'ghsyfyt', id, ghs FROM ghsyfyt WHERE ghs NOT IN (SELECT ghsmc FROM ghsxx))"},

            {"redemption lines: points per unit from the gift, line points = points x quantity, gift stock not below "
             "zero",
             R"(SELECT j.ID, j.spid, j.jf, j.sl, j.zjf FROM jifen j LEFT JOIN dhsp g ON g.spid = j.spid
            WHERE g.spid IS NULL OR j.jf <> g.dhjf * 10000 OR j.zjf <> j.jf * j.sl OR j.sl <= 0 OR j.czy = ''
               OR j.jfid = '' OR j.spmc <> g.spmc
            UNION ALL SELECT ID, spid, kcsl, NULL, NULL FROM dhsp WHERE kcsl < 0)"},

            {"moments are real times and the log's day is its moment's",
             R"(SELECT 'xfxx', xfrq FROM xfxx WHERE datetime(xfrq) IS NOT xfrq
            UNION ALL SELECT 'xfsp', xfrq FROM xfsp WHERE datetime(xfrq) IS NOT xfrq
            UNION ALL SELECT 'chongzhi', czid FROM chongzhi WHERE datetime(czid) IS NOT czid
            UNION ALL SELECT 'hyjfinfo', jfid FROM hyjfinfo WHERE datetime(jfid) IS NOT jfid
            UNION ALL SELECT 'jifen', jfid FROM jifen WHERE datetime(jfid) IS NOT jfid
            UNION ALL SELECT 'szjl', szid FROM szjl WHERE datetime(szid) IS NOT szid
            UNION ALL SELECT 'rzinfo', rzsj FROM rzinfo WHERE datetime(rzsj) IS NOT rzsj OR sj_date <> substr(rzsj, 1, 10))"},

            {"income and expense entries carry one amount, of their item's kind",
             R"(SELECT j.id, j.szxm, j.szlx, j.srje, j.zcje FROM szjl j LEFT JOIN szlx i ON i.szxm = j.szxm
            WHERE i.szxm IS NULL OR i.lx <> j.szlx
               OR (j.szlx = '收入' AND (j.srje IS NULL OR j.srje <= 0 OR j.zcje IS NOT NULL))
               OR (j.szlx = '支出' AND (j.zcje IS NULL OR j.zcje <= 0 OR j.srje IS NOT NULL)))"},
        };
        // Each table of sums kept per key holds exactly a fresh sum of its rows.
        static std::vector<std::string> texts;
        // Adds one rule for each table in the program's own list of summary tables, so a table
        // added to that list is checked here without another hand-written statement. Each pass
        // appends exactly two strings, the rule's name and then its SQL, and the loop that builds
        // the rules relies on this alternation.
        for (const reports::SummaryTable &t : reports::summaryTables()) {
            // Both statements must produce the same columns in the same order, because EXCEPT
            // compares whole rows by position. SQLite refuses to prepare the combined statement if
            // the column counts differ, and that would appear as the rule's error, not as
            // violations.
            const QString kept = reports::KeptSummaryStatement(t), fresh = reports::FreshSummaryStatement(t);
            // The name goes in first, at an even index. These names share the opening words "the
            // sums kept in ", so passing that text as onlyPrefix to CheckShop runs this whole
            // group and leaves out the hand-written rules.
            texts.push_back("the sums kept in " + t.table.toStdString() + " equal a fresh sum of " +
                            t.source.toStdString());
            // Takes the difference in both directions, since a single EXCEPT would miss rows found
            // only on the other side. If a key is kept with 5 but sums freshly to 6, both the
            // (key, 5) and the (key, 6) row come back, and one wrong sum counts as two violations.
            // The inner SELECTs act as brackets: SQLite gives EXCEPT and UNION ALL equal
            // precedence and groups them from the left. Passing both texts in one arg() call fills
            // the places in a single pass, so a percent sign followed by a digit inside the first
            // text is not taken for a placeholder.
            texts.push_back(QStringLiteral("SELECT * FROM (%1 EXCEPT %2) UNION ALL SELECT * FROM (%2 EXCEPT %1)")
                                .arg(kept, fresh)
                                .toStdString());
        }
        // The purchase sums have their own statements and are not reached through the loop above,
        // so their pair is added by hand. It keeps the same order, name before SQL, and has to be
        // in place before the pointers below are taken.
        texts.push_back("the net purchases kept in " + reports::PurchaseSumsTable().toStdString() +
                        " equal a fresh sum of spzhd");
        // The same two-way difference as for the summary tables: rows kept but not in the fresh
        // sum, followed by rows in the fresh sum but not kept. An empty result means that both
        // sides hold the same set of rows.
        texts.push_back(QStringLiteral("SELECT * FROM (%1 EXCEPT %2) UNION ALL SELECT * FROM (%2 EXCEPT %1)")
                            .arg(reports::KeptPurchaseSumsStatement(), reports::FreshPurchaseSumsStatement())
                            .toStdString());
        // Pairs the strings up: texts[0] and texts[1] make one rule, texts[2] and texts[3] the
        // next. The c_str() pointers are taken only now, after the last push_back, because growing
        // the vector can move its strings, and a short string carries its characters with it,
        // which would leave an earlier pointer dangling. The vector is static so that the
        // characters outlive this lambda. Nothing may be added to texts after this loop. Writing
        // the test as i + 1 < size() also avoids the unsigned wrap that size() - 1 would give on
        // an empty vector.
        for (size_t i = 0; i + 1 < texts.size(); i += 2)
            list.push_back({texts[i].c_str(), texts[i + 1].c_str()});
        // The generated rules stand behind the hand-written ones, and CheckShop reports in this
        // order. Moving or copying the list out of the lambda leaves the pointers taken above
        // valid, since they refer to texts and not to the list.
        return list;
    }();
    // Hands out a reference to the one static list, so later calls cost nothing and iterators into
    // it stay good between calls. The language guarantees that the first call builds it once even
    // when several threads arrive together.
    return rules;
}

// Runs the rules against the database in file and returns one outcome for each rule whose name
// starts with onlyPrefix; an empty prefix selects all of them. maxSamples limits how many
// offending rows are kept as text for each rule, not how many are counted. To judge a shop, a
// caller has to look at both the violations and the error of each outcome, because a rule that
// could not run may show no violations at all. A prefix that matches no name gives an empty
// result, which says nothing about the shop.
std::vector<RuleOutcome> CheckShop(const std::string &file, int maxSamples, const std::string &onlyPrefix)
{
    // Read-only, so that checking cannot alter the shop it judges. This line and the two settings
    // below stand outside the try block: an exception thrown here leaves the function and no
    // outcomes are returned, unlike a failure inside a single rule.
    SqliteFile db(file, SQLITE_OPEN_READONLY);
    // A negative cache_size is a size in KiB, not a number of pages, so this allows up to 1 GiB of
    // page cache. SQLite fills it as pages are read and does not claim it all at once. The rules
    // scan the same large tables again and again over this one connection, so pages read for one
    // rule can serve the next.
    db.exec("PRAGMA cache_size=-1048576");
    // Keeps SQLite's temporary tables and indexes in memory instead of in files. The grouped sums,
    // window functions and materialized steps of the rules build many of these, some over every
    // bill line, so the memory needed grows with the scale of the shop.
    db.exec("PRAGMA temp_store=MEMORY");
    std::vector<RuleOutcome> out;
    // Outcomes come out in the order of the list. A rule skipped by the prefix leaves no entry, so
    // positions in the result match positions in the list only when nothing is filtered out; match
    // results by name instead.
    for (const ConsistencyRule &rule : consistencyRules()) {
        // Compares the start of the name with the prefix, case-sensitively. substr cuts at the end
        // of the name, so a name shorter than the prefix yields the whole name, compares unequal
        // and is skipped without reading past its end.
        if (std::string_view(rule.name).substr(0, onlyPrefix.size()) != onlyPrefix)
            continue;
        // A new outcome for each rule, so that counts, samples and an error from one rule cannot
        // carry over into the next. The loop below only ever increments violations and relies on
        // the count starting at zero.
        RuleOutcome outcome;
        outcome.name = rule.name;
        // The steady clock does not jump when the system time is adjusted, so the difference
        // cannot turn negative. The measured span covers preparing the statement, stepping through
        // it and formatting the samples.
        const auto start = std::chrono::steady_clock::now();
        // One try block per rule, so that a failure ends this rule alone and the loop goes on to
        // the next.
        try {
            // Prepared inside the try because this is where SQLite detects a missing table or
            // column or a syntax error. A shop with a different schema then gives an error for the
            // rules it affects and still gets results for the others.
            Statement s = db.prepare(rule.sql);
            // Each row returned is one violation. All rows are stepped through even after the
            // samples are full, because the total is part of the result; a badly broken shop can
            // therefore take noticeably longer to check than a sound one.
            while (s.step()) {
                // With maxSamples 5 and 8 offending rows, the first 5 are kept and violations
                // still ends at 8. Zero or a negative value keeps no samples but counts as usual.
                // The test must come before the increment below, otherwise one sample too few
                // would be stored.
                if (outcome.violations < maxSamples) {
                    std::string row;
                    // The statements select different numbers of columns, so the width is asked of
                    // the running statement and a new rule may return whatever helps to explain a
                    // violation.
                    const int columns = sqlite3_column_count(s.handle());
                    for (int c = 0; c < columns; ++c) {
                        // The separator goes before every column but the first, so a row reads
                        // like "0001 | 50000 | NULL" with nothing trailing.
                        if (c)
                            row += " | ";
                        // NULL is spelled out so that a missing value can be told apart from an
                        // empty text, a difference several rules depend on. The type has to be
                        // asked before the text is fetched, since SQLite leaves the reported type
                        // undefined once a value has been converted. Amounts appear as stored, so
                        // 125000 in a sample means 12.50.
                        row +=
                            sqlite3_column_type(s.handle(), c) == SQLITE_NULL ? std::string("NULL") : s.columnText(c);
                    }
                    outcome.samples.push_back(row);
                }
                // Counts every row, whether or not it was kept as a sample.
                ++outcome.violations;
            }
            s.reset();
        } catch (const std::exception &e) {
            // Samples and violations gathered before the failure stay in the outcome, so with an
            // error set the count is only what was seen up to that point. Exceptions not derived
            // from std::exception are not caught here and end the whole check.
            outcome.error = e.what();
        }
        // Taken after the catch, so a rule that failed also reports how long it ran before
        // failing.
        outcome.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Moved, not copied, since the samples can hold many strings and outcome is not used again
        // in this pass.
        out.push_back(std::move(outcome));
    }
    return out;
}

} // namespace zv::bench
