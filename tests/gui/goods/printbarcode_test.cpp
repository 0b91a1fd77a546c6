/*
 * Checks the label printing window from its goods list to the printed pages. The fixture seeds two
 * categories and five goods; tests narrow the list by tree node or search text, mark rows, print,
 * and read the marks back from kcxx.tmselect, where they outlive a change of the listed rows.
 * Printing opens a modal preview, so its step is queued before the click on Btnprint. The last two
 * tests leave the small data set: one reads a list of 1005 rows in steps, the other paints a sheet
 * to PDF without a window.
 */
#include "gui/goods/printbarcode.h"

#include "core/util/sql.h"
#include "dbfixture.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace printbarcode_test
{

using namespace zv;
using namespace zv::goods;
using zv::test::child;
using zv::test::click;

namespace
{

class LabelWindow : public zv::test::DbTest
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        runQuery(db(), QStringLiteral("insert into splb (id, pid, lb_name, pyjm) values (2, 1, '饮料', 'YL'), "
                                      "(3, 1, '零食', 'LS')"));
        // The goods cover the label cases: three plain barcodes, 0004 with none, and 0005 with
        // small letters, which Code 39 lacks. The tests count on the split of two under 饮料 and
        // three under 零食.
        goods("0001", "6901", "可乐", 2);
        goods("0002", "6902", "雪碧", 2);
        goods("0003", "6903", "薯片", 3);
        goods("0004", "", "散装糖", 3);
        goods("0005", "abc", "小写码", 3);
    }
    void goods(const char *bh, const char *sptm, const char *spmc, qint64 lbid)
    {
        runQuery(db(), QStringLiteral("insert into kcxx (bh, sptm, spmc, lbid) values (?, ?, ?, ?)"),
                 {QString::fromUtf8(bh), QString::fromUtf8(sptm), QString::fromUtf8(spmc), lbid});
    }
    // Asks the table instead of the grid, so marks on goods that the current category or search
    // hides are counted too.
    QStringList marked() const
    {
        QStringList out;
        QSqlQuery q = runQuery(db(), QStringLiteral("select bh from kcxx where tmselect<>0 order by bh"));
        while (q.next())
            out << q.value(0).toString();
        return out;
    }
    static QStringList listed(const Tfrmprintbarcode &w)
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("bh")).toString();
        return out;
    }
    static void selectNode(Tfrmprintbarcode &w, const QString &text)
    {
        // Walks the tree at every depth. A text that is not found leaves the selection, and so the
        // list, as it was.
        auto *tree = child<QTreeWidget>(w, "TreeView1");
        for (QTreeWidgetItemIterator it(tree); *it; ++it)
            if ((*it)->text(0) == text)
                tree->setCurrentItem(*it);
    }
    // A click in the mark cell of the row listing bh.
    static void toggle(Tfrmprintbarcode &w, const QString &bh)
    {
        DBGridEh *grid = w.grid();
        for (int r = 0; r < grid->rowCount(); ++r)
            if (grid->value(r, QStringLiteral("bh")).toString() == bh) {
                const QModelIndex cell = grid->model()->index(r, 0);
                // visualRect gives viewport coordinates, so a row outside the visible part must be
                // scrolled in first or the click would miss it.
                grid->scrollTo(cell);
                QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell).center());
            }
    }
    // Prints; returns the pages of the preview (-1: no preview).
    static int print(Tfrmprintbarcode &w)
    {
        // Stays -1 when no dialog opens, as when the window answers with a message, and also when
        // the dialog holds no preview widget.
        int pages = -1;
        ModalScript script;
        script.next([&](QDialog &d) {
            if (auto *preview = d.findChild<QPrintPreviewWidget *>())
                pages = preview->pageCount();
            d.reject();
        });
        click(w, "Btnprint");
        return pages;
    }
};

} // namespace

TEST_F(LabelWindow, ListAndChoices)
{
    Tfrmprintbarcode w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("打印商品条形码"));
    EXPECT_TRUE(child<QRadioButton>(w, "Rad2")->isChecked());
    EXPECT_EQ(w.content(), LabelContent::Barcode);
    auto *entries = child<QComboBox>(w, "Cmbtmfs");
    QStringList items;
    for (int i = 0; i < entries->count(); ++i)
        items << entries->itemText(i);
    // The order matters beyond this test: PrintChecksAndRefusedTexts picks bcCode128B by its index
    // 2.
    EXPECT_EQ(items, (QStringList{"bcCode39", "bcCode128A", "bcCode128B", "bcCode128C", "bcCode39Extended",
                                  "bcCodeEAN128A", "bcCodeEAN128B", "bcCodeEAN128C"}));
    EXPECT_EQ(entries->currentIndex(), 0);
    EXPECT_EQ(listed(w), (QStringList{"0001", "0002", "0003", "0004", "0005"}));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("品种合计："));
    EXPECT_EQ(w.grid()->footerText(2), QStringLiteral("5"));

    selectNode(w, QStringLiteral("零食"));
    EXPECT_EQ(listed(w), (QStringList{"0003", "0004", "0005"}));
    selectNode(w, QStringLiteral("所有类别"));
    EXPECT_EQ(listed(w).size(), 5);
    child<QLineEdit>(w, "Edtstr")->insert(QStringLiteral("雪"));
    QTest::keyClick(child<QLineEdit>(w, "Edtstr"), Qt::Key_Return);
    EXPECT_EQ(listed(w), QStringList{"0002"});
}

TEST_F(LabelWindow, MarksUnderTwoCategoriesAreAllPrintedAndClosingClearsThem)
{
    Tfrmprintbarcode w;
    w.show();
    selectNode(w, QStringLiteral("饮料"));
    child<QAction>(w, "printbarcode_select_all")->trigger();
    EXPECT_EQ(marked(), (QStringList{"0001", "0002"}));
    EXPECT_EQ(w.grid()->value(0, QStringLiteral("tmselect")).toInt(), 1);

    selectNode(w, QStringLiteral("零食"));
    toggle(w, QStringLiteral("0003"));
    EXPECT_EQ(marked(), (QStringList{"0001", "0002", "0003"}));
    // Off and on again, which ends marked; row 0 is 0003 because the list shows 零食 only.
    toggle(w, QStringLiteral("0003"));
    toggle(w, QStringLiteral("0003"));
    EXPECT_EQ(w.grid()->value(0, QStringLiteral("tmselect")).toInt(), 1);

    // "全清" acts on the listed rows only.
    child<QAction>(w, "printbarcode_select_all")->trigger();
    // The marks just set on 0003, 0004 and 0005 go; those on 0001 and 0002 stay, being out of the
    // list.
    child<QAction>(w, "printbarcode_unselect_all")->trigger();
    EXPECT_EQ(marked(), (QStringList{"0001", "0002"}));
    toggle(w, QStringLiteral("0003"));

    {
        // Three marks from two categories, one page; the goods without a barcode is not among them.
        Msg::Recorder rec;
        EXPECT_EQ(print(w), 1);
        EXPECT_TRUE(rec.texts().isEmpty()) << qPrintable(rec.texts().join(QLatin1Char('\n')));
    }

    // Closing unmarks every goods item, also those not listed.
    child<QLineEdit>(w, "Edtstr")->insert(QStringLiteral("薯"));
    // Narrowing the list to one row first makes the close prove itself on marked goods that are
    // hidden.
    click(w, "Btnsearch");
    EXPECT_EQ(listed(w), QStringList{"0003"});
    w.close();
    EXPECT_TRUE(marked().isEmpty());
}

TEST_F(LabelWindow, PrintChecksAndRefusedTexts)
{
    Tfrmprintbarcode w;
    w.show();
    {
        Msg::Recorder rec;
        EXPECT_EQ(print(w), -1);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("还没有选择要打印条形码的商品！")});
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
    }
    {
        // Marked only a goods item without a barcode.
        runQuery(db(), QStringLiteral("update kcxx set tmselect=1 where bh='0004'"));
        // The mark was set by SQL after the list was read, so the window must take it from the
        // table when printing.
        Msg::Recorder rec;
        EXPECT_EQ(print(w), -1);
        EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("选中的商品都没有条形码，没有可打印的标签！")});
        // By number it gets its label.
        child<QRadioButton>(w, "Rad1")->setChecked(true);
        EXPECT_EQ(print(w), 1);
        child<QRadioButton>(w, "Rad2")->setChecked(true);
    }
    {
        // Code 39 cannot carry small letters: named once, the other label still printed.
        runQuery(db(), QStringLiteral("update kcxx set tmselect=1 where bh in ('0001', '0005')"));
        // 0004 is still marked from the block above. Of the three marks it has no barcode and 0005
        // is refused, which leaves the label of 0001 and a single message, about 0005.
        Msg::Recorder rec;
        EXPECT_EQ(print(w), 1);
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
        EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("商品〖0005〗《小写码》的“abc”")))
            << qPrintable(rec.shown()[0].text);
        EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("bcCode39")));
        // Code 128B carries them.
        child<QComboBox>(w, "Cmbtmfs")->setCurrentIndex(2);
        rec.clear();
        EXPECT_EQ(print(w), 1);
        EXPECT_TRUE(rec.texts().isEmpty());
    }
    // An empty list.
    child<QLineEdit>(w, "Edtstr")->insert(QStringLiteral("无此商品"));
    click(w, "Btnsearch");
    Msg::Recorder rec;
    // The goods marked above are still marked in the table, but the check for an empty list comes
    // first.
    EXPECT_EQ(print(w), -1);
    EXPECT_EQ(rec.texts(), QStringList{QStringLiteral("表格内没有要打印的数据！")});
}

// A shop's whole catalogue: the list shows its first rows at once and the
// rest while the window turns; 打印 then prints every marked goods item,
// its preview showing at a turn of the window's loop after the sheet was
// built, with the list read again behind it.
TEST_F(LabelWindow, ALongListReadsInStepsAndThePreviewShowsAtATurnOfItsOwn)
{
    {
        Transaction t(db());
        for (int i = 0; i < 1000; ++i) {
            const QByteArray number = QByteArray::number(10000 + i);
            goods(number.constData(), ("69" + number).constData(), "商品", 2);
        }
        t.commit();
    }
    // 0001 heads the list and 10999 ends it, so the marks reach into rows that the first step has
    // not read.
    runQuery(db(), QStringLiteral("update kcxx set tmselect=1 where bh in ('0001', '10000', '10999')"));
    Tfrmprintbarcode w;
    w.show();
    const DBGridEh &grid = *w.grid();
    EXPECT_TRUE(grid.isReading());
    EXPECT_LT(grid.dataSet().rowCount(), 1005);
    // qWaitFor runs the event loop, which the stepwise reading needs; a plain loop on isReading()
    // would wait in vain.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isReading(); }, 30000));
    EXPECT_EQ(grid.dataSet().rowCount(), 1005);

    // Counts the turns of the window's loop until the preview shows.
    int turns = 0;
    // A timer of interval 0 fires when the loop has nothing else pending, so turns grows only
    // while the loop runs.
    QTimer clock;
    QObject::connect(&clock, &QTimer::timeout, [&] { ++turns; });
    int pages = -1;
    int turnsBeforePreview = -1;
    {
        ModalScript script;
        script.next([&](QDialog &d) {
            turnsBeforePreview = turns;
            if (auto *preview = d.findChild<QPrintPreviewWidget *>())
                pages = preview->pageCount();
            d.reject();
        });
        clock.start(0);
        click(w, "Btnprint");
        clock.stop();
    }
    EXPECT_EQ(pages, 1);
    EXPECT_GT(turnsBeforePreview, 0);
    EXPECT_EQ(marked(), (QStringList{"0001", "10000", "10999"}));
    // Printing starts a new read of the list, so the rows are counted only once it has finished.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !grid.isReading(); }, 30000));
    EXPECT_EQ(listed(w).size(), 1005);
}

// The pages painted beside the window are the sheet's pages: a sheet of 65
// labels printed to a file makes three pages, as many as painting in place.
TEST_F(LabelWindow, TheSheetIsPaintedBesideTheWindowPageByPage)
{
    QList<LabelGoods> goods;
    for (int i = 0; i < 65; ++i) {
        const QString number = QString::number(20000 + i);
        goods.append({number, QStringLiteral("69") + number, QStringLiteral("标签商品") + number});
    }
    const LabelSheet sheet = BuildLabelSheet(goods, BarcodeEntry::Code128A, LabelContent::GoodsNumber);
    ASSERT_EQ(sheet.labels.size(), 65);
    ASSERT_EQ(sheet.pageCount(), 3);
    const auto pagesOf = [](const QString &path) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        const QByteArray pdf = file.readAll();
        // "/Type /Page" is also found inside "/Type /Pages", the page tree's entry, so those are
        // taken off: three pages under one tree node count 4 - 1 = 3.
        return static_cast<int>(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
    };
    const auto printed = [&](const QString &path, bool beside) {
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        printer.setFullPage(true);
        if (beside) {
            PaintLabelSheet(sheet, &printer);
        } else {
            // The painter ends with this block, which completes the PDF before pagesOf() opens it.
            QPainter painter(&printer);
            for (int page = 0; page < sheet.pageCount(); ++page) {
                // A printer starts on its first page; a newPage() before page 0 would add an empty
                // one, making four.
                if (page > 0)
                    printer.newPage();
                PaintLabelPage(painter, sheet, page);
            }
        }
        return pagesOf(path);
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const int inPlace = printed(dir.filePath(QStringLiteral("here.pdf")), false);
    // Pinned to 3 first, because pagesOf() returns -1 for a file it cannot open and two failures
    // would compare equal.
    EXPECT_EQ(inPlace, 3);
    EXPECT_EQ(printed(dir.filePath(QStringLiteral("beside.pdf")), true), inPlace);
}

} // namespace printbarcode_test
