/*
 * Drives a query window against a test database and checks opening, searching, refreshing,
 * exporting, printing and sorting, mostly by the ids of the rows in its grid. CardFeeList supplies
 * the statement, columns and search fields; QueryShape fills the table with known rows and fixes
 * the clock. A search goes through QueryShape::search, which queues a callback for the modal
 * dialog before it clicks the toolbar button, since the callback has to run while that click is
 * still being handled. The expected ids follow the insertion order in SetUp, so adding or moving a
 * row there changes expectations in many tests.
 */
#include "core/util/clock.h"
#include "core/util/currency.h"
#include "core/util/sql.h"
#include "core/util/zvdata.h"
#include "dbfixture.h"
#include "gui/util/DBGrid2Excel.h"
#include "gui/util/criteriasearch.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/queryform.h"
#include "gui/util/share.h"
#include "printwhilereading.h"
#include "widgettest.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QUrl>

namespace queryform_test
{

using namespace zv;
using zv::test::child;
using zv::test::click;
using zv::test::DbTest;
using zv::test::pressPrintWhileReading;
using zv::test::PrintWhileReading;

namespace
{

using criteria::Criterion;
using criteria::Kind;
using criteria::NumberKind;

// A card-fee list as the member windows configure it.
class CardFeeList : public QueryForm
{
public:
    CardFeeList()
    {
        setObjectName(QStringLiteral("frmhygbfinfo"));
        setWindowTitle(QStringLiteral("会员工本费查询"));
        // The fixed condition and its bound value stay apart from the select and the order, so a
        // search can add its own condition in between. They keep rows with another szxm out of the
        // list, and "id desc" is why the expected ids run from 6 down to 1.
        setListStatement({QStringLiteral("select * from szjl"),
                          QStringLiteral("szxm=?"),
                          {QStringLiteral("会员卡工本费")},
                          QStringLiteral("order by id desc")});
        // The position in this list is the column number the tests use: footerText(1) is the count
        // under czy, footerText(2) the sum under srje, and titleBtnClick(2) sorts by srje. The id
        // is not a column, yet ids() can read it because the statement selects every field.
        setColumns(
            {{"szid", QStringLiteral("时间"), 130, ColumnKind::DateTime, FooterKind::Label, QStringLiteral("合计：")},
             {"czy", QStringLiteral("操作员"), 80, ColumnKind::Text, FooterKind::Count},
             {"srje", QStringLiteral("收入金额"), 80, ColumnKind::Money, FooterKind::Sum},
             {"bz", QStringLiteral("备注"), 120}});
        setExportQuestion(QStringLiteral("确实要导出会员工本费数据到EXCEL文件吗？"));
        setNothingToPrint(QStringLiteral("表格内没有要打印的会员卡工本费数据！"));
        GridPrintOptions print;
        print.title = QStringLiteral("会员工本费一览表");
        setPrintOptions(print);
    }
    QToolButton *button(const QString &name) const { return toolButton(name); }

protected:
    std::unique_ptr<QDialog> createSearchDialog() override
    {
        // This text becomes the title of the dialog's group box; the dialog's own window title is
        // 查询.
        auto d = std::make_unique<CriteriaSearchDialog>(*this, QStringLiteral("会员工本费查询"));
        d->setObjectName(QStringLiteral("frmhygbfinfo_search"));
        d->setFieldCriterion(QStringLiteral("bz"), {QStringLiteral("备注"), QStringLiteral("bz")});
        // The field name is matched without regard to case: SZID here still finds the field szid.
        // The order of these calls does not matter either, because the dialog lists the criteria
        // in the order of the result's fields.
        d->setFieldCriterion(QStringLiteral("SZID"), {QStringLiteral("时间"), QStringLiteral("szid"), Kind::Moment});
        // The last two values name the table and column that fill the drop-down list, so the
        // choices come from operator and not from the names that occur in szjl. The values before
        // them are positional and have to be given to reach these two.
        d->setFieldCriterion(QStringLiteral("czy"), {QStringLiteral("操作员"),
                                                     QStringLiteral("czy"),
                                                     Kind::Choice,
                                                     NumberKind::Money,
                                                     {},
                                                     QStringLiteral("operator"),
                                                     QStringLiteral("czy")});
        d->setFieldCriterion(QStringLiteral("srje"),
                             {QStringLiteral("收入金额"), QStringLiteral("srje"), Kind::Number, NumberKind::Money});
        return d;
    }
};

// The same list read by key, as the long lists are: its first rows show at
// once, the others' keys arrive while the window goes on.
class LongCardFeeList : public CardFeeList
{
public:
    // Changes only how the finished statement is opened. Its text and bound values still come from
    // QueryForm, and id serves as the key by which the rows are fetched.
    void applySearch(const criteria::SqlText &statement) override
    {
        grid()->openKeyed(DM->ADOC1(), statement.sql, QStringLiteral("id"), statement.binds);
    }
};

// Gives each test the same seven szjl rows, of which the list may show six, together with the
// operators for the drop-down list and a hook that records the files an export would open.
class QueryShape : public DbTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the inserts below need its database.
        DbTest::SetUp();
        // The dialog's default date range counts back from today. With today fixed at 2024-03-06,
        // seven days back across the leap day gives 2024-02-28, the date of the oldest rows.
        Clock::setFixed(QDateTime(QDate(2024, 3, 6), QTime(10, 0)));
        struct Row {
            const char *moment;
            QVariant amount;
            const char *czy;
            QVariant bz;
        };
        // The number after each row is the id it gets. The values come in pairs that a careless
        // search would mix up: the last second of a day and the following midnight, "100%" and
        // "100", "a_b" and "axb". Two amounts are equal, to show how sorting treats ties, and the
        // last remark is NULL.
        const QList<Row> rows = {
            {"2024-02-28 09:00:00", Currency::fromInt(10).toDb(), "系统管理员", QStringLiteral("O'Neil")}, // 1
            {"2024-02-28 23:59:59", Currency::fromInt(20).toDb(), "O'Neil", QStringLiteral("100%")},       // 2
            {"2024-02-29 00:00:00", Currency::fromInt(0).toDb(), "张三", QStringLiteral("100")},           // 3
            {"2024-03-05 12:00:00", Currency::fromInt(5).toDb(), "张三", QStringLiteral("a_b")},           // 4
            {"2024-03-06 08:00:00", Currency::fromInt(5).toDb(), "张三", QStringLiteral("axb")},           // 5
            {"2024-03-06 09:00:00", Currency::fromInt(7).toDb(), "张三", QVariant()},                      // 6
        };
        for (const Row &r : rows)
            runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, srje, czy, bz) values (?, ?, ?, ?, ?)"),
                     {QString::fromUtf8(r.moment), QStringLiteral("会员卡工本费"), r.amount, QString::fromUtf8(r.czy),
                      r.bz});
        // This row has another szxm but shares its operator and remark with row 2. If a search
        // condition were joined so that it bypassed the fixed one, this row would turn up in the
        // results.
        runQuery(db(), QStringLiteral("insert into szjl (szid, szxm, srje, czy, bz) values (?, '其它', 1, ?, ?)"),
                 {QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("O'Neil"), QStringLiteral("100%")});
        runQuery(db(), QStringLiteral("insert into operator (czy, pass) values (?, ''), (?, '')"),
                 {QStringLiteral("O'Neil"), QStringLiteral("张三")});
        // Exported files are noted here instead of being opened on the desktop.
        TDBGridToExcel::setOpenFileHook([this](const QUrl &u) { opened << u; });
    }
    void TearDown() override
    {
        // The hook captures this fixture, which is destroyed after the test, so it must not
        // outlive it.
        TDBGridToExcel::setOpenFileHook({});
        DbTest::TearDown();
    }

    // Returns the ids from top to bottom, so a comparison checks the order of the rows as well as
    // which ones are shown.
    QList<int> ids(const CardFeeList &w) const
    {
        QList<int> out;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            out << w.grid()->value(r, QStringLiteral("id")).toInt();
        return out;
    }

    // Runs the search dialog from the window's button; fill sets it up and presses keys or buttons.
    int search(CardFeeList &w, const std::function<void(QDialog &)> &fill)
    {
        // The script must exist, with its callback queued, before the click, because the dialog
        // opens during the click.
        ModalScript script;
        // Three outcomes can be told apart: -2 stays if no dialog came up, -1 means the dialog was
        // still open after fill, and otherwise it is the dialog's own result, such as Accepted.
        int result = -2;
        script.next([&](QDialog &d) {
            fill(d);
            result = d.isVisible() ? -1 : d.result();
        });
        w.button(QStringLiteral("TBtnSearch"))->click();
        return result;
    }

    // The addresses handed to the open-file hook, in order.
    QList<QUrl> opened;
};

// Picks a criterion by its caption. An unknown caption gives index -1, which is the same as
// choosing nothing, so a misspelt one shows up as a refused search.
void choose(QDialog &d, const QString &caption)
{
    auto *cmb = d.findChild<QComboBox *>(QStringLiteral("TiaoJianCmb"));
    cmb->setCurrentIndex(cmb->findText(caption));
}

} // namespace

TEST_F(QueryShape, ShowListsTheBaseRowsAndRefreshUndoesASearch)
{
    CardFeeList w;
    w.show();
    // The row with the other szxm is missing, and the footers agree: six rows, and 10 + 20 + 0 + 5
    // + 5 + 7 = 47.
    EXPECT_EQ(ids(w), (QList<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(w.grid()->footerText(1), QStringLiteral("6"));
    EXPECT_EQ(w.grid()->footerText(2), QStringLiteral("￥47.00"));
    EXPECT_EQ(w.grid()->objectName(), QStringLiteral("DBGridEh1"));
    for (const char *name : {"TBtnSearch", "TBtnRefresh", "TBtnExport", "TBtnPrint", "TBtnClose"})
        EXPECT_NE(w.button(QString::fromLatin1(name)), nullptr) << name;
    EXPECT_EQ(w.button(QStringLiteral("TBtnExport"))->text(), QStringLiteral("导出Excel(&E)"));

    search(w, [](QDialog &d) {
        choose(d, QStringLiteral("备注"));
        d.findChild<QLineEdit *>(QStringLiteral("SearchStrEdt"))->setText(QStringLiteral("100"));
        d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
    });
    // Without the exact option "100" matches anywhere in the remark, so it finds both "100" and
    // "100%".
    EXPECT_EQ(ids(w), (QList<int>{3, 2}));
    w.button(QStringLiteral("TBtnRefresh"))->click();
    EXPECT_EQ(ids(w), (QList<int>{6, 5, 4, 3, 2, 1}));

    w.close();
    // Closing the window also closes its data set, though the window object itself still exists.
    EXPECT_FALSE(w.grid()->isOpen());
}

// Every list window shows the same pictures on its common buttons, made once
// for the style in use; a window under another style shows that style's.
TEST_F(QueryShape, TheButtonsPicturesAreTheStylesAndSharedByTheWindows)
{
    CardFeeList first;
    CardFeeList second;
    for (const char *name : {"TBtnSearch", "TBtnRefresh", "TBtnExport", "TBtnPrint", "TBtnClose"}) {
        const QIcon shown = first.button(QString::fromLatin1(name))->icon();
        EXPECT_FALSE(shown.isNull()) << name;
        // Equal cache keys mean that both windows hold the same icon data, not merely two icons
        // that look alike.
        EXPECT_EQ(second.button(QString::fromLatin1(name))->icon().cacheKey(), shown.cacheKey()) << name;
    }
    const QIcon own = first.style()->standardIcon(QStyle::SP_BrowserReload);
    // Pixels are compared here, because an icon fetched separately from the style need not share
    // the cache key.
    EXPECT_EQ(first.button(QStringLiteral("TBtnRefresh"))->icon().pixmap(16).toImage(), own.pixmap(16).toImage());

    // Another style for the application (the old one goes): the windows made then show its pictures.
    const QString before = QApplication::style()->name();
    // Setting a style deletes the previous one, so only its name can be kept for putting it back.
    // The icon fetched earlier holds its own data and stays usable.
    QApplication::setStyle(QStringLiteral("Windows"));
    CardFeeList styled;
    const QIcon theirs = styled.button(QStringLiteral("TBtnRefresh"))->icon();
    EXPECT_NE(theirs.cacheKey(), own.cacheKey());
    EXPECT_EQ(theirs.pixmap(16).toImage(), styled.style()->standardIcon(QStyle::SP_BrowserReload).pixmap(16).toImage());
    // The style belongs to the whole application, and later tests in the same process would
    // otherwise run under this one. The checks above are EXPECTs, which do not leave the function,
    // so this line is still reached when they fail.
    QApplication::setStyle(before);
}

// Looks at the dialog from inside the modal callback: first its state on opening, then which value
// controls each kind of criterion brings up. It ends with a reject, so no search is run.
TEST_F(QueryShape, TheCriteriaDialogListsTheFieldsAndShowsOneValueControl)
{
    CardFeeList w;
    w.show();
    ModalScript script;
    script.next([&](QDialog &d) {
        EXPECT_EQ(d.objectName(), QStringLiteral("frmhygbfinfo_search"));
        EXPECT_EQ(d.windowTitle(), QStringLiteral("查询"));
        EXPECT_EQ(child<QGroupBox>(d, "GroupBox1")->title(), QStringLiteral("会员工本费查询"));
        EXPECT_TRUE(child<QRadioButton>(d, "Opt1")->isChecked());
        EXPECT_EQ(child<QDateEdit>(d, "DTP1")->date(), QDate(2024, 2, 28));
        EXPECT_EQ(child<QDateEdit>(d, "DTP2")->date(), QDate(2024, 3, 6));
        auto *search = child<QPushButton>(d, "SearchBtn");
        EXPECT_FALSE(search->isDefault());
        EXPECT_EQ(search->text(), QStringLiteral("查询(&S)"));
        EXPECT_EQ(child<QPushButton>(d, "CancelBtn")->text(), QStringLiteral("取消(&C)"));

        auto *cmb = child<QComboBox>(d, "TiaoJianCmb");
        EXPECT_FALSE(cmb->isEditable());
        QStringList items;
        for (int i = 0; i < cmb->count(); ++i)
            items << cmb->itemText(i);
        // In the order of the fields of the shown rows: id, szid, szxm, szlx, srje, zcje, czy, bz.
        EXPECT_EQ(items, (QStringList{"时间", "收入金额", "操作员", "备注"}));
        // Nothing is chosen at first, which is the state that a search refuses with 请选择查询依据！
        EXPECT_EQ(cmb->currentIndex(), -1);

        const QStringList controls = {"SearchStrEdt", "Cmbdjlx", "Cmbtiaojian", "Edtvalue", "DTP1", "DTP2"};
        // Lists the visible value controls in the fixed order of controls, so each comparison also
        // shows that the remaining ones are hidden.
        auto visible = [&] {
            QStringList out;
            for (const QString &n : controls)
                if (d.findChild<QWidget *>(n)->isVisibleTo(&d))
                    out << n;
            return out;
        };
        EXPECT_EQ(visible(), QStringList{"SearchStrEdt"});
        choose(d, QStringLiteral("时间"));
        EXPECT_EQ(visible(), (QStringList{"DTP1", "DTP2"}));
        EXPECT_TRUE(child<QLabel>(d, "Label4")->isVisibleTo(&d));
        choose(d, QStringLiteral("操作员"));
        EXPECT_EQ(visible(), QStringList{"Cmbdjlx"});
        auto *ops = child<QComboBox>(d, "Cmbdjlx");
        // SetUp adds two operators; 系统管理员 is already in the table and comes first.
        EXPECT_EQ(ops->count(), 3);
        EXPECT_EQ(ops->itemText(0), QStringLiteral("系统管理员"));
        EXPECT_EQ(ops->itemText(1), QStringLiteral("O'Neil"));
        choose(d, QStringLiteral("收入金额"));
        EXPECT_EQ(visible(), (QStringList{"Cmbtiaojian", "Edtvalue"}));
        auto *cmp = child<QComboBox>(d, "Cmbtiaojian");
        QStringList comparisons;
        for (int i = 0; i < cmp->count(); ++i)
            comparisons << cmp->itemText(i);
        EXPECT_EQ(comparisons, (QStringList{"", "=", ">", "<", ">=", "<="}));
        choose(d, QStringLiteral("备注"));
        EXPECT_EQ(visible(), QStringList{"SearchStrEdt"});
        d.reject();
    });
    w.button(QStringLiteral("TBtnSearch"))->click();
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("frmhygbfinfo_search")});
}

// Quotes, percent signs and underscores typed by the user must be taken literally, both as SQL
// text and as LIKE patterns. Each case states the exact ids, so a value that matches too much
// fails just as one that matches too little.
TEST_F(QueryShape, HostileValuesFindExactlyTheirRows)
{
    struct Case {
        const char *criterion;
        bool exact;
        const char *value;
        const char *comparison;
        QList<int> expected;
    };
    // For amounts, "> 6.5" keeps 7, 20 and 10, which are rows 6, 2 and 1, while "<= 0" keeps only
    // the zero in row 3. "'Ne" checks that an operator can also be found by part of the name, with
    // a quote in it.
    const QList<Case> cases = {
        {"备注", false, "O'Neil", "", {1}},
        {"备注", false, "100%", "", {2}}, // not "100", not the other item's row
        {"备注", false, "a_b", "", {4}},  // not "axb"
        {"备注", true, "100", "", {3}},
        {"备注", false, "", "", {6, 5, 4, 3, 2, 1}}, // an empty box keeps the row without a remark
        {"操作员", false, "'Ne", "", {2}},
        {"操作员", true, "张三", "", {6, 5, 4, 3}},
        {"收入金额", false, "5", "=", {5, 4}},
        {"收入金额", false, "6.5", ">", {6, 2, 1}},
        {"收入金额", false, "0", "<=", {3}},
    };
    for (const Case &c : cases) {
        // A new window for each case, so that no search starts from the rows or choices of the one
        // before.
        CardFeeList w;
        w.show();
        const int result = search(w, [&](QDialog &d) {
            choose(d, QString::fromUtf8(c.criterion));
            if (c.exact)
                d.findChild<QRadioButton *>(QStringLiteral("Opt2"))->setChecked(true);
            if (QString::fromUtf8(c.criterion) == QStringLiteral("收入金额")) {
                auto *cmp = d.findChild<QComboBox *>(QStringLiteral("Cmbtiaojian"));
                cmp->setCurrentIndex(cmp->findText(QString::fromUtf8(c.comparison)));
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("Edtvalue")), QString::fromUtf8(c.value));
            } else if (QString::fromUtf8(c.criterion) == QStringLiteral("操作员")) {
                // The operator box accepts free text, so a value need not be one of its list
                // entries.
                d.findChild<QComboBox *>(QStringLiteral("Cmbdjlx"))->setEditText(QString::fromUtf8(c.value));
            } else {
                QTest::keyClicks(d.findChild<QLineEdit *>(QStringLiteral("SearchStrEdt")), QString::fromUtf8(c.value));
            }
            d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
        });
        EXPECT_EQ(result, QDialog::Accepted) << c.criterion << c.value;
        EXPECT_EQ(ids(w), c.expected) << c.criterion << " " << c.value;
    }
}

// Rows 1 and 2 are of the 28th, the second at 23:59:59, and row 3 is at the midnight that follows.
// Choosing the 28th for both ends must therefore take in 23:59:59 and stop before 00:00:00.
TEST_F(QueryShape, TimeSearchTakesWholeDaysUpToTheLastSecond)
{
    CardFeeList w;
    w.show();
    search(w, [](QDialog &d) {
        choose(d, QStringLiteral("时间"));
        d.findChild<QDateEdit *>(QStringLiteral("DTP1"))->setDate(QDate(2024, 2, 28));
        d.findChild<QDateEdit *>(QStringLiteral("DTP2"))->setDate(QDate(2024, 2, 28));
        d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
    });
    EXPECT_EQ(ids(w), (QList<int>{2, 1}));
    // The default range: a week ago to today, today included.
    search(w, [](QDialog &d) {
        choose(d, QStringLiteral("时间"));
        d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
    });
    // All six rows return, although the previous search had left two: a new search starts from the
    // whole list and does not narrow the rows shown.
    EXPECT_EQ(ids(w), (QList<int>{6, 5, 4, 3, 2, 1}));
}

// An incomplete or malformed criterion gives one message, moves the focus to the control that
// needs attention and leaves the rows untouched.
TEST_F(QueryShape, RefusedSearchesSayWhyAndKeepTheDialogAndTheRows)
{
    struct Case {
        const char *criterion; // "" = none chosen
        const char *comparison;
        const char *value;
        QString message;
        Msg::Icon icon;
        const char *focus;
    };
    const QList<Case> cases = {
        {"", "", "", QStringLiteral("请选择查询依据！"), Msg::Icon::Information, "TiaoJianCmb"},
        {"收入金额", "", "5", QStringLiteral("请选择判断条件！"), Msg::Icon::Information, "Cmbtiaojian"},
        {"收入金额", ">", "5 or 1=1", QStringLiteral("输入的不是货币型数据！请检查。"), Msg::Icon::Error, "Edtvalue"},
        {"收入金额", "=", "1.2.3", QStringLiteral("输入的不是货币型数据！请检查。"), Msg::Icon::Error, "Edtvalue"},
    };
    for (const Case &c : cases) {
        CardFeeList w;
        w.show();
        Msg::Recorder rec;
        QString focused;
        const int result = search(w, [&](QDialog &d) {
            // An empty criterion string skips the set-up, so the dialog is submitted exactly as it
            // opened.
            if (*c.criterion) {
                choose(d, QString::fromUtf8(c.criterion));
                auto *cmp = d.findChild<QComboBox *>(QStringLiteral("Cmbtiaojian"));
                cmp->setCurrentIndex(cmp->findText(QString::fromUtf8(c.comparison)));
                // setText puts the whole string in at once, so text such as "5 or 1=1" reaches the
                // check made by the search button even if the box were to filter key presses.
                d.findChild<QLineEdit *>(QStringLiteral("Edtvalue"))->setText(QString::fromUtf8(c.value));
            }
            d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
            // The focus has to be read while the dialog is still there; after search() returns it
            // can no longer be asked.
            focused = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        });
        EXPECT_EQ(result, -1) << "dialog closed";
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, c.message);
        EXPECT_EQ(rec.shown()[0].caption, QStringLiteral("提示"));
        EXPECT_EQ(rec.shown()[0].icon, c.icon);
        EXPECT_EQ(focused, QString::fromUtf8(c.focus));
        EXPECT_EQ(ids(w), (QList<int>{6, 5, 4, 3, 2, 1}));
    }
}

// Enter in the box is a step to the button, and a second Enter runs the search. The state between
// the two is recorded inside the callback, because the second key press replaces the rows.
TEST_F(QueryShape, EnterInTheValueBoxGoesToTheSearchButtonWithoutSearching)
{
    CardFeeList w;
    w.show();
    bool stillOpen = false;
    QString focusAfterEnter;
    QList<int> rowsAfterEnter;
    const int result = search(w, [&](QDialog &d) {
        // Focus moves within the active window, so the dialog is activated before the edit box is
        // given the focus.
        d.activateWindow();
        choose(d, QStringLiteral("备注"));
        auto *edit = d.findChild<QLineEdit *>(QStringLiteral("SearchStrEdt"));
        edit->setFocus();
        QTest::keyClicks(edit, QStringLiteral("axb"));
        QTest::keyClick(edit, Qt::Key_Return);
        stillOpen = d.isVisible();
        focusAfterEnter = d.focusWidget() ? d.focusWidget()->objectName() : QString();
        rowsAfterEnter = ids(w);
        // Enter on the focused search button searches.
        QTest::keyClick(d.findChild<QPushButton *>(QStringLiteral("SearchBtn")), Qt::Key_Return);
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(focusAfterEnter, QStringLiteral("SearchBtn"));
    EXPECT_EQ(rowsAfterEnter, (QList<int>{6, 5, 4, 3, 2, 1}));
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(ids(w), QList<int>{5});
}

// Follows export through a refusal and an acceptance, then print, and finally both on an empty
// list, where neither may go beyond its notice.
TEST_F(QueryShape, ExportAsksFirstAndPrintPreviewsTheGrid)
{
    QTemporaryDir dir;
    CardFeeList w;
    w.show();
    {
        Msg::Recorder rec;
        FileDialogs::Script files;
        rec.answer(Msg::Button::No);
        w.button(QStringLiteral("TBtnExport"))->click();
        ASSERT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].text, QStringLiteral("确实要导出会员工本费数据到EXCEL文件吗？"));
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Question);
        // After No the user must not even be asked for a file name.
        EXPECT_TRUE(files.asked().isEmpty());

        rec.answer(Msg::Button::Yes);
        files.answer(dir.filePath(QStringLiteral("fees.xlsx")));
        w.button(QStringLiteral("TBtnExport"))->click();
        EXPECT_EQ(files.asked().size(), 1);
        // Exactly one address in the list also shows that the refused export opened nothing.
        EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("fees.xlsx")))});
    }
    {
        ModalScript script;
        QString title;
        script.next([&](QDialog &d) { title = d.windowTitle(); });
        w.button(QStringLiteral("TBtnPrint"))->click();
        EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("GridPrintPreview")});
        EXPECT_EQ(title, QStringLiteral("会员工本费一览表"));
    }

    // Without rows both only give their notices.
    search(w, [](QDialog &d) {
        choose(d, QStringLiteral("备注"));
        d.findChild<QLineEdit *>(QStringLiteral("SearchStrEdt"))->setText(QStringLiteral("nothing like this"));
        d.findChild<QPushButton *>(QStringLiteral("SearchBtn"))->click();
    });
    // The notices below depend on an empty grid, so the test stops here if the search found
    // something.
    ASSERT_EQ(w.grid()->rowCount(), 0);
    Msg::Recorder rec;
    ModalScript script;
    FileDialogs::Script files;
    w.button(QStringLiteral("TBtnExport"))->click();
    w.button(QStringLiteral("TBtnPrint"))->click();
    EXPECT_EQ(rec.texts(), (QStringList{"表格内没有要导出的数据！", "表格内没有要打印的会员卡工本费数据！"}));
    EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Information);
    EXPECT_TRUE(script.shownDialogs().isEmpty());
    EXPECT_TRUE(files.asked().isEmpty());
}

// 打印 pressed while a long list's keys are still arriving: the window goes
// on turning until they have all come, and the print holds every row.
TEST_F(QueryShape, APrintAskedForWhileTheListIsStillReadKeepsTheWindowTurning)
{
    // More rows than a list reads at once when it opens.
    constexpr int Added = 10100;
    {
        // One transaction for all the inserts, as committing ten thousand rows one by one would be
        // far slower.
        Transaction t(db());
        for (int i = 0; i < Added; ++i)
            runQuery(db(),
                     QStringLiteral("insert into szjl (szid, szxm, srje, czy) values (?, '会员卡工本费', 10000, ?)"),
                     {QStringLiteral("2024-03-01 10:00:00"), QStringLiteral("张三")});
        t.commit();
    }
    LongCardFeeList w;
    w.show();
    // If the keys had already all arrived, the rest would pass without testing the wait, so this
    // is a hard condition.
    ASSERT_TRUE(w.grid()->isReading());

    const PrintWhileReading seen = pressPrintWhileReading(*w.button(QStringLiteral("TBtnPrint")), *w.grid());
    EXPECT_EQ(seen.dialogs, QStringList{QStringLiteral("GridPrintPreview")});
    EXPECT_TRUE(seen.messages.isEmpty());
    // At least one turn of the event loop came before the preview, so the window was not blocked
    // while it waited.
    EXPECT_GT(seen.turnsBeforePreview, 0);
    EXPECT_TRUE(seen.readWhenShown);
    // 10100 added rows and the six from SetUp make 10106; the row with the other szxm is not
    // counted.
    EXPECT_EQ(w.grid()->rowCount(), Added + 6);
}

// The first click sorts downwards and the second upwards: 20, 10, 7, 5, 5, 0 and then the reverse.
// Rows 5 and 4 both hold 5 and keep that order both times, so the second result is not simply the
// first one turned round.
TEST_F(QueryShape, TitleClicksSortTheShownRows)
{
    CardFeeList w;
    w.show();
    Q_EMIT w.grid()->titleBtnClick(2); // as a click on 收入金额
    EXPECT_EQ(ids(w), (QList<int>{2, 1, 6, 5, 4, 3}));
    Q_EMIT w.grid()->titleBtnClick(2);
    EXPECT_EQ(ids(w), (QList<int>{3, 5, 4, 6, 1, 2}));
}

} // namespace queryform_test
