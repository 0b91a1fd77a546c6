/*
 * Drives the gift catalogue window, its edit, search and import dialogs and the Excel template
 * button by clicks and key presses, then compares the grid and the dhsp table with the expected
 * rows. The fixture puts the same three gifts into the database before each test. Dialogs block
 * the button press that opens them, so a test queues a ModalScript step first and the step runs
 * inside that press. Message boxes are collected by Msg::Recorder and file choosers answered by
 * FileDialogs::Script, so both have to exist before the click that triggers them.
 */
#include "gui/points/lpset.h"

#include "../../core/points/redemptionfixture.h"
#include "core/points/giftimport.h"
#include "core/util/pinyin.h"
#include "gui/points/lpset_add.h"
#include "gui/points/spzl_in_excel.h"
#include "gui/util/commandregistry.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "widgettest.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace lpset_test
{

using namespace zv;
using namespace zv::points;
using zv::test::child;
using zv::test::rowsOf;

namespace
{

// The macro has to expand to a string literal, because it is joined to "/gifts/" at compile time;
// the closing slash lets a test append a bare file name.
const QString DataDir = QStringLiteral(ZV_TEST_DATA_DIR "/gifts/");

// The three gifts are picked for their awkward values: A100 has a percent sign in its remark, B_2
// an underscore in its number and an apostrophe in its name, C300 a NULL barcode, a NULL remark
// and no stock. The search and footer expectations depend on exactly these rows, so changing one
// means recalculating them.
class GiftCatalogueWindow : public zv::test::RedemptionTest
{
protected:
    void SetUp() override
    {
        RedemptionTest::SetUp();
        addGift(QStringLiteral("A100"), QStringLiteral("小熊玩偶"), 10, 500, QStringLiteral("6901"),
                QStringLiteral("百分之百%"));
        addGift(QStringLiteral("B_2"), QStringLiteral("O'Brien杯"), 3, 1200, QStringLiteral("6902"));
        // A gift whose remark was never set.
        runQuery(db(), QStringLiteral("insert into dhsp (spid, spmc, pyjm, sptm, kcsl, dhjf, bz) "
                                      "values ('C300', '雨伞', 'YS', NULL, 0, 50, NULL)"));
    }
    // Focus checks and simulated keys need an active window. The ASSERT inside returns from this
    // helper alone, so after a failure the calling test still runs on.
    static void activate(QWidget &w)
    {
        w.show();
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    }
    // Values come back in grid order, so comparing the list checks the sorting as well as the
    // content.
    static QStringList shown(const Tfrmlpset &w, const char *field = "spid")
    {
        QStringList out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QString::fromLatin1(field)).toString();
        return out;
    }
    static void press(QWidget &w, const char *name) { child<QToolButton>(w, name)->click(); }
    // Replaces a box's content as a user would: the old text is selected first, so the first key
    // or the insert overwrites it. An empty text counts as ASCII and sends no key at all, which is
    // why the selection is then deleted explicitly.
    static void type(QDialog &d, const char *box, const QString &text)
    {
        auto *e = child<QLineEdit>(d, box);
        e->setFocus();
        e->selectAll();
        // The test's key clicks take ASCII only; other text arrives as an input method would put it.
        bool ascii = true;
        for (const QChar c : text)
            ascii = ascii && c.unicode() < 128;
        if (ascii) {
            QTest::keyClicks(e, text);
            if (text.isEmpty())
                e->del();
        } else {
            e->insert(text);
        }
    }
    // Gives the object name of the child that holds the window's focus, or an empty string when
    // none does, so a failed comparison prints a name and no null pointer is followed.
    static QString focused(QWidget &w) { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }
    // A row is one string with its fields joined by "|", and ordering by ID lets last() pick the
    // gift added most recently.
    QStringList gifts() const
    {
        return rowsOf(db(), QStringLiteral("select spid, spmc, pyjm, sptm, kcsl, dhjf, bz from dhsp order by ID"));
    }
};

} // namespace

TEST_F(GiftCatalogueWindow, ListsEveryGiftWithItsFooters)
{
    Tfrmlpset w;
    w.show();
    EXPECT_EQ(w.windowTitle(), QStringLiteral("兑换商品资料"));
    EXPECT_EQ(shown(w), (QStringList{"A100", "B_2", "C300"}));
    QStringList titles;
    for (const GridColumn &c : w.grid()->gridColumns())
        titles << c.title;
    EXPECT_EQ(titles, (QStringList{"商品编号", "商品名称", "拼音简码", "条形码", "库存数量", "兑换积分", "备注"}));
    EXPECT_EQ(w.grid()->footerText(0), QStringLiteral("种类合计："));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("3"));
    // The stock footer is the sum over the three gifts: 10 + 3 + 0 = 13.
    EXPECT_EQ(w.grid()->footerText(4), QStringLiteral("13"));
    QStringList buttons;
    for (const char *name : {"TBtnAdd", "TBtnModify", "TBtnDelete", "TBtnSearch", "TBtnRefresh", "TBtnExport",
                             "TBtnexceltoaccess", "TBtnPrint", "TBtnClose"})
        buttons << child<QToolButton>(w, name)->text();
    EXPECT_EQ(buttons, (QStringList{"新增(&N)", "修改(&M)", "删除(&D)", "查找(&S)", "刷新(&R)", "导出(&E)", "导入(&I)",
                                    "打印(&P)", "关闭(&X)"}));

    // The menu command opens it.
    ModalScript script;
    QString opened;
    // The step has to be queued before openTarget, which returns only once the dialog is closed;
    // reject() does that closing. The title is copied out because the dialog is checked after it
    // has gone.
    script.next([&](QDialog &d) {
        opened = d.windowTitle();
        d.reject();
    });
    ASSERT_TRUE(openTarget(QStringLiteral("Tfrmlpset")));
    EXPECT_EQ(opened, QStringLiteral("兑换商品资料"));
}

TEST_F(GiftCatalogueWindow, AddingStaysOpenForTheNextGift)
{
    Tfrmlpset w;
    activate(w);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("新增兑换商品信息"));
        EXPECT_EQ(focused(d), QStringLiteral("Edtspid"));
        // Nothing typed: the number is asked for first.
        zv::test::click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"请填写商品编号！"});
        EXPECT_EQ(focused(d), QStringLiteral("Edtspid"));
        rec.clear();

        // Differs from the stored A100 in case only, and still has to count as a duplicate.
        type(d, "Edtspid", QStringLiteral("a100"));
        type(d, "Edtspmc", QStringLiteral("保温杯"));
        // Typing the name fills the pinyin box by itself. The next line overwrites that proposal,
        // and the stored BWB1 at the end shows that the hand-typed code wins.
        EXPECT_EQ(child<QLineEdit>(d, "Edtpyjm")->text(), GetPinyinCode(QStringLiteral("保温杯"), PinyinInitial));
        type(d, "Edtpyjm", QStringLiteral("BWB1"));
        type(d, "Edtkcsl", QStringLiteral("0"));
        type(d, "Edtdhjf", QStringLiteral("800"));
        zv::test::click(d, "BtnSave");
        // ASSERT rather than EXPECT, so that shown()[0] is not read from an empty list; it leaves
        // the lambda, not the whole test.
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("商品编号重复，请检查！"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
        EXPECT_EQ(focused(d), QStringLiteral("Edtspid"));
        rec.clear();

        // A stock that no whole-number column holds is refused, not cut.
        type(d, "Edtspid", QStringLiteral("D400"));
        // Eleven digits, far above 2147483647, the largest 32-bit integer. The refusal comes at
        // saving and puts the focus back on the offending box.
        type(d, "Edtkcsl", QStringLiteral("99999999999"));
        zv::test::click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"输入的数据不合法！请检查。"});
        EXPECT_EQ(focused(d), QStringLiteral("Edtkcsl"));
        rec.clear();

        // Only the stock is typed again, so the row checked at the end also proves that the other
        // boxes kept their content through the refusals.
        type(d, "Edtkcsl", QStringLiteral("0"));
        zv::test::click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"商品〖保温杯〗信息录入成功！"});
        EXPECT_TRUE(d.isVisible());
        for (const char *box : {"Edtspid", "Edtspmc", "Edtpyjm", "Edtbarcode", "Edtkcsl", "Edtdhjf", "Edtbz"})
            EXPECT_EQ(child<QLineEdit>(d, box)->text(), QString()) << box;
        EXPECT_EQ(focused(d), QStringLiteral("Edtspid"));
        // Leaving the dialog ends the modal call; only then does the button press below return and
        // the table get compared.
        zv::test::click(d, "BtnExit");
    });
    press(w, "TBtnAdd");
    // The barcode and the remark were never typed and appear as empty fields between and after the
    // separators.
    EXPECT_EQ(gifts().last(), QStringLiteral("D400|保温杯|BWB1||0|800|"));
    // The list shows it at once.
    EXPECT_EQ(shown(w), (QStringList{"A100", "B_2", "C300", "D400"}));
}

TEST_F(GiftCatalogueWindow, EnterWalksTheBoxesAndEmptyNumbersBecomeZero)
{
    // The dialog is built directly and shown without blocking, so this test needs no ModalScript
    // and can send keys step by step.
    Tfrmlpset_add d(EditMode::Add);
    activate(d);
    auto *spid = child<QLineEdit>(d, "Edtspid");
    QTest::keyClicks(spid, QStringLiteral("X1"));
    QTest::keyClick(spid, Qt::Key_Return);
    EXPECT_EQ(focused(d), QStringLiteral("Edtspmc"));
    child<QLineEdit>(d, "Edtkcsl")->setFocus();
    // Only digits reach the number boxes; left empty they hold 0.
    QTest::keyClicks(child<QLineEdit>(d, "Edtkcsl"), QStringLiteral("-1.5a"));
    // The minus sign, the point and the letter are dropped while the digits stay, so "-1.5a"
    // leaves "15".
    EXPECT_EQ(child<QLineEdit>(d, "Edtkcsl")->text(), QStringLiteral("15"));
    child<QLineEdit>(d, "Edtkcsl")->clear();
    QTest::keyClick(child<QLineEdit>(d, "Edtkcsl"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(d, "Edtkcsl")->text(), QStringLiteral("0"));
    EXPECT_EQ(focused(d), QStringLiteral("Edtdhjf"));
    QTest::keyClick(child<QLineEdit>(d, "Edtdhjf"), Qt::Key_Return);
    EXPECT_EQ(child<QLineEdit>(d, "Edtdhjf")->text(), QStringLiteral("0"));
    EXPECT_EQ(focused(d), QStringLiteral("Edtbz"));
}

TEST_F(GiftCatalogueWindow, ModifyingTestsOnlyAChangedNumberAndCloses)
{
    Tfrmlpset w;
    activate(w);
    // Row 1 is B_2, since the list runs A100, B_2, C300.
    w.grid()->setCurrentRow(1);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("修改兑换商品信息"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtspid")->text(), QStringLiteral("B_2"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtkcsl")->text(), QStringLiteral("3"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtdhjf")->text(), QStringLiteral("1200"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtbarcode")->text(), QStringLiteral("6902"));
        // C300 belongs to another gift and is refused. Going back to B_2 afterwards must pass,
        // although that number is in the table, because it is this gift's own.
        type(d, "Edtspid", QStringLiteral("C300"));
        zv::test::click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"商品编号重复，请检查！"});
        rec.clear();
        type(d, "Edtspid", QStringLiteral("B_2"));
        type(d, "Edtdhjf", QStringLiteral("1500"));
        zv::test::click(d, "BtnSave");
        EXPECT_EQ(rec.texts(), QStringList{"该商品资料修改成功！"});
        EXPECT_FALSE(d.isVisible());
    });
    press(w, "TBtnModify");
    EXPECT_EQ(script.shownDialogs(), QStringList{"frmlpset_add"});
    // Checks that the list was reloaded and that the current row is still the modified gift; the
    // next line checks the table itself.
    EXPECT_EQ(w.grid()->currentValue(QStringLiteral("dhjf")).toInt(), 1500);
    EXPECT_EQ(value(QStringLiteral("select dhjf from dhsp where spid='B_2'")).toInt(), 1500);
}

TEST_F(GiftCatalogueWindow, DeletingAsksAndEmptyListsGiveTheirNotices)
{
    Tfrmlpset w;
    activate(w);
    w.grid()->setCurrentRow(0);
    Msg::Recorder rec;
    // The answer is set before the press, because the question is asked and answered within the
    // click. After No the table must still hold three gifts.
    rec.answer(Msg::Button::No);
    press(w, "TBtnDelete");
    EXPECT_EQ(rec.texts(), QStringList{"确实要删除兑换商品信息〖小熊玩偶〗吗？"});
    EXPECT_EQ(rec.shown()[0].defaultButton, Msg::Button::Yes);
    EXPECT_EQ(count(QStringLiteral("dhsp")), 3);
    rec.answer(Msg::Button::Yes);
    press(w, "TBtnDelete");
    EXPECT_EQ(shown(w), (QStringList{"B_2", "C300"}));
    EXPECT_EQ(count(QStringLiteral("dhsp")), 2);

    // The rows are removed behind the window's back, so the grid has to be refreshed before the
    // buttons can find it empty.
    runQuery(db(), QStringLiteral("delete from dhsp"));
    press(w, "TBtnRefresh");
    rec.clear();
    // Nothing is queued here; the script only watches, and its empty list at the end proves that
    // each button stopped at its notice without opening a dialog.
    ModalScript script;
    for (const char *button : {"TBtnModify", "TBtnDelete", "TBtnExport", "TBtnPrint"})
        press(w, button);
    EXPECT_EQ(rec.texts(), (QStringList{"没有要修改的商品信息数据！", "没有要删除的兑换商品信息数据！",
                                        "表格内没有要导出的商品信息数据！", "表格内没有要打印的兑换商品信息数据！"}));
    EXPECT_TRUE(script.shownDialogs().isEmpty());
}

TEST_F(GiftCatalogueWindow, SearchBoxesLeftEmptyRestrictNothingAndTypedValuesAreBound)
{
    Tfrmlpset w;
    activate(w);
    // One search: a null box leaves the text boxes alone, and a null comparison leaves the combo
    // boxes as they open. A case with a comparison must also name its box, because the box decides
    // which combo box is set.
    struct Case {
        const char *box;
        const char *text;
        const char *comparison;
        QStringList found;
    };
    // "%" and "_" must be matched as plain characters: as a LIKE wildcard "_" would match far more
    // than B_2. The apostrophe must not end the SQL string, "ys" finds YS regardless of case, and
    // "690" matches part of 6901 and 6902. Stock >= 3 keeps 10 and 3 but drops 0, while a
    // comparison without a number restricts nothing.
    const Case cases[] = {
        // Every box empty: also the gift without barcode and remark.
        {nullptr, "", nullptr, {"A100", "B_2", "C300"}},
        {"Edtbz", "%", nullptr, {"A100"}},
        {"Edtspid", "_", nullptr, {"B_2"}},
        {"Edtspmc", "'", nullptr, {"B_2"}},
        {"Edtpyjm", "ys", nullptr, {"C300"}},
        {"Edtbarcode", "690", nullptr, {"A100", "B_2"}},
        {"Edtkcsl", "3", ">=", {"A100", "B_2"}},
        {"Edtdhjf", "1200", "=", {"B_2"}},
        {"Edtdhjf", "", ">", {"A100", "B_2", "C300"}},
    };
    // The cases share one window with no refresh between them, so each search must start from the
    // whole table: "_" finds B_2 right after a search that left only A100.
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.box ? c.box : "none") + " " + c.text);
        ModalScript script;
        script.next([&](QDialog &d) {
            EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
            if (c.box)
                child<QLineEdit>(d, c.box)->setText(QString::fromUtf8(c.text));
            if (c.comparison)
                child<QComboBox>(d, std::string(c.box) == "Edtkcsl" ? "Cmbtiaojian1" : "Cmbtiaojian2")
                    ->setCurrentText(QString::fromLatin1(c.comparison));
            zv::test::click(d, "BtnSearch");
        });
        press(w, "TBtnSearch");
        EXPECT_EQ(shown(w), c.found);
    }
    press(w, "TBtnRefresh");
    EXPECT_EQ(shown(w).size(), 3);
}

TEST_F(GiftCatalogueWindow, ImportAddsAllRowsOrNoneAndTheListFollowsTheTable)
{
    Tfrmlpset w;
    activate(w);
    Msg::Recorder rec;
    FileDialogs::Script files;
    ModalScript script;
    // Taken while the dialog is still open, because the later successful import changes the list
    // before the test could look.
    QStringList afterRefusal;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("商品资料外部EXCEL数据导入"));
        // No file chosen.
        zv::test::click(d, "Btnok");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("请选择要导入数据的外部EXCEL文件！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        rec.clear();

        // A refused row: nothing stays, the path stays for another try.
        files.answer(DataDir + QStringLiteral("empty_number_after_valid.xls"));
        child<QToolButton>(d, "BitBtn1")->click();
        zv::test::click(d, "Btnok");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("要导入的EXCEL数据中，第3行的商品编号为空，不能导入！"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_FALSE(child<QLineEdit>(d, "Edtexcelpath")->text().isEmpty());
        // The progress bar is back at its start after a refusal, ready for the second attempt.
        EXPECT_EQ(child<QProgressBar>(d, "ProgressBar1")->value(), 0);
        afterRefusal = shown(w);
        rec.clear();

        files.answer(DataDir + QStringLiteral("good.xls"));
        child<QToolButton>(d, "BitBtn1")->click();
        zv::test::click(d, "Btnok");
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("数据导入成功！"));
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提醒"));
        EXPECT_EQ(child<QLineEdit>(d, "Edtexcelpath")->text(), QString());
        zv::test::click(d, "Btnexit");
    });
    press(w, "TBtnexceltoaccess");
    // Two requests, one per browse click: pressing the import button without a path gave a notice
    // and opened no chooser.
    EXPECT_EQ(files.asked(), (QStringList{"请选择相应的Excel文件", "请选择相应的Excel文件"}));
    EXPECT_EQ(afterRefusal, (QStringList{"A100", "B_2", "C300"}));
    // The imported gifts follow the three existing ones, and none from the refused file is among
    // them.
    EXPECT_EQ(shown(w), (QStringList{"A100", "B_2", "C300", "G001", "1002", "G003"}));
}

namespace
{
// Stands in for the desktop's handler of local files.
class FileOpener : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // QDesktopServices calls this by name, so it must stay a slot taking one QUrl; that also needs
    // the Q_OBJECT macro and the moc include at the end.
    void open(const QUrl &url) { opened << url; }
};
} // namespace

TEST_F(GiftCatalogueWindow, TheTemplateBesideTheProgramOpensOrTheFailureIsShown)
{
    Tfrmspzl_in_excel w;
    w.show();
    // The build puts the template beside the program.
    w.setTemplateFolder(QFileInfo(QStringLiteral(ZV_PROGRAM_PATH)).absolutePath());
    EXPECT_TRUE(QFile::exists(w.templatePath()));
    FileOpener opener;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    Msg::Recorder rec;
    zv::test::click(w, "BtnOpen");
    // The handler applies to the whole process, so it is removed before any ASSERT can leave the
    // test and destroy the opener it points to.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_TRUE(rec.texts().isEmpty());
    ASSERT_EQ(opener.opened.size(), 1);
    EXPECT_EQ(opener.opened[0], QUrl::fromLocalFile(w.templatePath()));

    // The template holds the six titles and no gift.
    const GiftImportResult r = ImportGifts(db(), w.templatePath());
    EXPECT_TRUE(r.saved());
    EXPECT_EQ(r.imported, 0);

    // Points the window at a folder without the template; the expected message carries the path in
    // the platform's own separators.
    w.setTemplateFolder(folder());
    zv::test::click(w, "BtnOpen");
    ASSERT_EQ(rec.shown().size(), 1);
    EXPECT_EQ(rec.shown()[0].text,
              QStringLiteral("找不到导入模板文件“%1”！").arg(QDir::toNativeSeparators(w.templatePath())));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Warning);
}

// At the size it opens with, the catalogue shows every column without
// scrolling sideways; Ctrl+End goes to the last gift with the gift numbers
// and the footer's label still whole at the list's left.
TEST_F(GiftCatalogueWindow, TheLastGiftComesIntoViewWithTheFirstColumn)
{
    // Adds LP0001 to LP0030 with 13-digit barcodes, for example 6908334557007 for i = 7. They go
    // in before the window is built, so its opening size is judged with 33 gifts.
    for (int i = 1; i <= 30; ++i)
        addGift(QStringLiteral("LP%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("电影兑换券大号"), 35, 1500,
                QStringLiteral("69083345570%1").arg(i, 2, 10, QLatin1Char('0')));
    Tfrmlpset w;
    activate(w);
    DBGridEh *grid = w.grid();
    // Lets pending layout and scroll bar updates happen before they are measured.
    QCoreApplication::processEvents();
    EXPECT_FALSE(grid->horizontalScrollBar()->isVisibleTo(grid));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_End, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(grid->currentRow(), grid->rowCount() - 1);
    EXPECT_EQ(grid->horizontalScrollBar()->value(), 0);
    EXPECT_EQ(grid->columnViewportPosition(0), 0);
    const QRect last = grid->visualRect(grid->currentIndex());
    // The last row must lie wholly inside the viewport; bottom() is the last pixel row still
    // inside the rectangle, hence the strict comparison with the height.
    EXPECT_TRUE(last.isValid() && last.top() >= 0 && last.bottom() < grid->viewport()->height());
    EXPECT_GE(grid->columnWidth(0), grid->fontMetrics().horizontalAdvance(QStringLiteral("种类合计：")) + 6);
    const int lastColumn = grid->gridColumns().size() - 1;
    // The last column's right edge is its left position plus its width. This holds as a measure
    // because the horizontal offset was found to be 0 above.
    EXPECT_LE(grid->columnViewportPosition(lastColumn) + grid->columnWidth(lastColumn), grid->viewport()->width());
}

} // namespace lpset_test

#include "lpset_test.moc"
