// Printed lists and forms keep numbers, codes and short captions on one line:
// split, "6901234" over "567892" reads as two values.
#include "gridfixture.h"
#include "gui/util/gridprint.h"
#include "gui/util/report.h"
#include "laidoutgrid.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QImage>
#include <QPageLayout>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>

// Outside any namespace, as the resources' own functions are.
static void initPrintedForms()
{
    Q_INIT_RESOURCE(manage_reports);
    Q_INIT_RESOURCE(purchase_reports);
    Q_INIT_RESOURCE(hygl_reports);
    Q_INIT_RESOURCE(recharge_reports);
    Q_INIT_RESOURCE(redemption_reports);
}

namespace printedcells_test
{

using namespace zv;
using zv::test::GridTest;

namespace
{

constexpr int PrinterDpi = 300;

// A sheet of paper at a printer's resolution, and its printable area.
struct Sheet {
    explicit Sheet(QPageLayout::Orientation orientation = QPageLayout::Portrait)
        : layout(QPageSize(QPageSize::A4), orientation, QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter),
          image(layout.fullRectPixels(PrinterDpi).size(), QImage::Format_RGB32)
    {
        image.setDotsPerMeterX(qRound(PrinterDpi / 0.0254));
        image.setDotsPerMeterY(qRound(PrinterDpi / 0.0254));
    }
    QPageLayout layout;
    QImage image;
};

// The texts of table cells that must stay on one line but took more, and
// whether every table fits the width it was laid out in.
struct Wrapped {
    QStringList cells;
    bool fitsWidth = true;
    qreal right = 0; // the right edge of the widest table
};

Wrapped wrappedCells(const QTextDocument &doc, qreal width)
{
    Wrapped out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        QTextTable *table = QTextCursor(b).currentTable();
        if (!table)
            continue;
        if (PrintsOnOneLine(b.text()) && b.layout() && b.layout()->lineCount() > 1)
            out.cells << b.text();
        const QRectF frame = doc.documentLayout()->frameBoundingRect(table);
        out.right = std::max(out.right, frame.right());
        // The table's outer border may stand a hair outside the printable width.
        if (frame.right() > width * 1.01)
            out.fitsWidth = false;
    }
    return out;
}

} // namespace

TEST(PrintedCells, WhatStaysOnOneLine)
{
    const struct {
        const char *text;
        bool oneLine;
    } cases[] = {
        {"RK202612130001", true},
        {"6901234567892", true},
        {"110101199003071234", true},
        {"￥10.00", true},
        {"12502663.3333", true},
        {"2026-12-13 10:20:30", false}, // a moment has a blank: date and time may part
        {"商品编号", true},
        {"充值后的卡内次数", true},
        {"入库单号：RK202612130001", true},
        {"会员积分：12502663.3333", true},
        {"可口可乐零度无糖汽水五百毫升装", false},
        {"备份数据到：/home/shop/backup/Mem24011.bak", false},
        {"", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PrintsOnOneLine(QString::fromUtf8(c.text)), c.oneLine) << c.text;
}

// A list as wide as the lists of documents and goods: long numbers and codes
// in columns narrower than them, next to a long name.
TEST_F(GridTest, PrintedListKeepsNumbersCodesAndCaptionsWhole)
{
    for (int i = 1; i <= 3; ++i)
        runQuery(db(), QStringLiteral("insert into kcxx (bh, spmc, sptm, kcsl, sj, bz) values (?, ?, ?, ?, ?, ?)"),
                 {QStringLiteral("RK20261213000%1").arg(i),
                  QStringLiteral("可口可乐零度无糖汽水五百毫升装家庭分享装二十四瓶整箱超市专供限量版礼盒"),
                  QStringLiteral("690123456789%1").arg(i), 12502663 + i, qlonglong(1250266333333),
                  QStringLiteral("110101199003071234")});
    grid->setColumns({
        {"bh", QStringLiteral("入库单号"), 40, ColumnKind::Text, FooterKind::Label, QStringLiteral("合计：")},
        {"spmc", QStringLiteral("商品名称"), 120, ColumnKind::Text, FooterKind::Count},
        {"sptm", QStringLiteral("条形码"), 40},
        {"kcsl", QStringLiteral("库存数量"), 30, ColumnKind::Integer, FooterKind::Sum},
        {"sj", QStringLiteral("充值后的卡内次数"), 30, ColumnKind::Money, FooterKind::Sum},
        {"bz", QStringLiteral("身份证号"), 40},
    });
    grid->open(db(), QStringLiteral("select bh, spmc, sptm, kcsl, sj, bz from kcxx where sptm<>'' order by id"));
    ASSERT_EQ(grid->rowCount(), 3);

    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
        Sheet sheet(orientation);
        GridPrintOptions options;
        options.title = QStringLiteral("商品资料一览表");
        zv::test::LaidOutGrid pages(*grid, options, sheet.image, sheet.layout);
        // The document is laid out as wide as the page holds at the scale it is printed at.
        const qreal width = sheet.layout.paintRectPixels(PrinterDpi).width() / pages.scale();
        const Wrapped w = wrappedCells(pages.document(), width);
        EXPECT_TRUE(w.cells.isEmpty()) << w.cells.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(w.fitsWidth) << w.right << " > " << width;
    }
    // The name is the text that gives way: it wraps in portrait.
    Sheet sheet;
    GridPrintOptions options;
    zv::test::LaidOutGrid pages(*grid, options, sheet.image, sheet.layout);
    bool nameWraps = false;
    for (QTextBlock b = pages.document().begin(); b.isValid(); b = b.next())
        if (b.text().startsWith(QStringLiteral("可口可乐")) && b.layout()->lineCount() > 1)
            nameWraps = true;
    EXPECT_TRUE(nameWraps);
}

// Every printed form filled with the longest values a shop has.
TEST(PrintedForms, NumbersCodesAndLabelsStayOnOneLine)
{
    initPrintedForms();
    const QString longName = QStringLiteral("可口可乐零度无糖汽水五百毫升装家庭分享装");
    const QStringList forms = {
        QStringLiteral(":/reports/goods/cgrk.html"),
        QStringLiteral(":/reports/goods/cgth.html"),
        QStringLiteral(":/reports/goods-manage/cgrk_manage_rk.html"),
        QStringLiteral(":/reports/goods-manage/cgrk_manage_list.html"),
        QStringLiteral(":/reports/goods-manage/cgth_manage_th.html"),
        QStringLiteral(":/reports/goods-manage/cgth_manage_list.html"),
        QStringLiteral(":/reports/goods-manage/ghsyfk_voucher.html"),
        QStringLiteral(":/reports/goods-manage/ghsysk_voucher.html"),
        QStringLiteral(":/reports/members/hygl.html"),
        QStringLiteral(":/reports/points/hychongzhi.html"),
        QStringLiteral(":/reports/points/jf_to_lp.html"),
    };
    // Values by the name of the object or the line field they fill.
    const auto valueFor = [&](const QString &name) -> QString {
        const QString n = name.toLower();
        if (n.contains(QStringLiteral("rkdh")) || n.contains(QStringLiteral("thdh")) ||
            n.contains(QStringLiteral("djdh")) || n == QStringLiteral("rkid") || n == QStringLiteral("thid") ||
            n == QStringLiteral("fkid") || n == QStringLiteral("tkid"))
            return QStringLiteral("RK202612130001");
        if (n.contains(QStringLiteral("rq")) || n.contains(QStringLiteral("time")) ||
            n.contains(QStringLiteral("sysj")))
            return QStringLiteral("2026-12-13");
        if (n == QStringLiteral("spid") || n == QStringLiteral("hykh"))
            return QStringLiteral("6901234567892");
        if (n == QStringLiteral("sptm"))
            return QStringLiteral("6901234567892");
        if (n.contains(QStringLiteral("name")) || n == QStringLiteral("spmc") || n == QStringLiteral("ghs") ||
            n == QStringLiteral("bz") || n == QStringLiteral("hj") || n == QStringLiteral("hyxm"))
            return longName;
        if (n.contains(QStringLiteral("title")))
            return QStringLiteral("充值后的卡内次数");
        if (n == QStringLiteral("zk"))
            return QStringLiteral("0.85");
        if (n == QStringLiteral("sl") || n.contains(QStringLiteral("cs")))
            return QStringLiteral("1000");
        if (n == QStringLiteral("jhj") || n == QStringLiteral("dj") || n == QStringLiteral("zhdj") ||
            n == QStringLiteral("jf"))
            return QStringLiteral("1250.2663");
        if (n == QStringLiteral("dw") || n == QStringLiteral("spgg") || n == QStringLiteral("czy"))
            return QStringLiteral("500ml");
        return QStringLiteral("12502663.33");
    };
    for (const QString &path : forms) {
        ReportTemplate form(path);
        for (const QString &name : form.objectNames())
            form.setText(name, valueFor(name));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString design = QString::fromUtf8(file.readAll());
        for (const QString &band : form.bandNames()) {
            // The band's fields, from its [field] marks.
            QList<QMap<QString, QString>> lines;
            QMap<QString, QString> line;
            static const QRegularExpression mark(QStringLiteral("\\[([A-Za-z0-9_]+)\\]"));
            for (auto it = mark.globalMatch(design); it.hasNext();) {
                const QString field = it.next().captured(1).toLower();
                line.insert(field, valueFor(field));
            }
            lines << line << line;
            form.setLines(band, lines);
        }
        Sheet sheet;
        auto doc = form.document();
        doc->documentLayout()->setPaintDevice(&sheet.image);
        doc->setDocumentMargin(0);
        const qreal width = sheet.layout.paintRectPixels(PrinterDpi).width();
        doc->setPageSize(QSizeF(width, sheet.layout.paintRectPixels(PrinterDpi).height()));
        const Wrapped w = wrappedCells(*doc, width);
        EXPECT_TRUE(w.cells.isEmpty()) << path.toStdString() << ": "
                                       << w.cells.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(w.fitsWidth) << path.toStdString() << " " << w.right << " > " << width;
    }
}

} // namespace printedcells_test
