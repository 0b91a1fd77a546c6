// Hostile values in every box of every search: the search dialogs of the
// records, reminder, query and maintenance windows, criterion by criterion
// and in both matching modes. Whatever a box is given, typed or pasted, no
// table changes, no database error shows, a refused search says why, and a
// search for a quote, a percent sign, an underscore or a backslash lists only
// rows that hold that very character.
#include "core/util/clock.h"
#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/app/rzinfo.h"
#include "gui/goods/cgrk_manage.h"
#include "gui/goods/cgth_manage.h"
#include "gui/goods/ggmc.h"
#include "gui/goods/ghsgh_bill_info.h"
#include "gui/goods/ghsxx.h"
#include "gui/goods/ghsyfk.h"
#include "gui/goods/ghsysk.h"
#include "gui/goods/jldw.h"
#include "gui/goods/kctj.h"
#include "gui/goods/splb.h"
#include "gui/goods/spzl.h"
#include "gui/goods/spzl_alert.h"
#include "gui/members/hyfz.h"
#include "gui/members/hygbfinfo.h"
#include "gui/members/hyjb_set.h"
#include "gui/members/hyxxinfo.h"
#include "gui/members/mrsjtx_alert.h"
#include "gui/members/sjtx.h"
#include "gui/points/hychongzhi_info.h"
#include "gui/points/jf_to_lp_search.h"
#include "gui/points/lpset.h"
#include "gui/reports/hyxfhzinfo.h"
#include "gui/reports/hyxfmxinfo.h"
#include "gui/reports/shouru_zhichu_info.h"
#include "gui/reports/sprkinfo.h"
#include "gui/reports/spxfhzinfo.h"
#include "gui/reports/spxfmxinfo.h"
#include "gui/reports/szlx_set.h"
#include "gui/util/criteriasearch.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "repeats.h"
#include "systemtest.h"

#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <iostream>
#include <memory>
#include <vector>

namespace hostile_input_search_test
{

using namespace zv;

namespace
{

// The names every seeded row holds: one pattern character each, and one
// holding none.
const QStringList &patternNames()
{
    static const QStringList names = {QStringLiteral("甲'乙"), QStringLiteral("甲%乙"), QStringLiteral("甲_乙"),
                                      QStringLiteral("甲\\乙"), QStringLiteral("甲乙丙")};
    return names;
}

bool isPatternCharacter(const QString &text)
{
    return text.size() == 1 && QStringLiteral("'%_\\").contains(text);
}

// A window with a search: opened and shown; its search is a dialog opened by
// a button of the window.
struct SearchWindow {
    const char *window;
    std::function<std::unique_ptr<QWidget>()> open;
    const char *opener = "TBtnSearch";
};

// One way of filling a search: the criterion picked and its matching mode (a
// criteria dialog), and the box then given the hostile value.
struct SearchSetup {
    int criterion = -1;
    bool exact = false;
    QString box;
    QString caption;     // for the report
    QString field;       // the grid's field the criterion searches; empty: any
    bool textBox = true; // a text the rows hold, not a number or a day
};

class HostileSearch : public zv::test::HostileInputTest
{
protected:
    void SetUp() override
    {
        HostileInputTest::SetUp();
        Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 0, 0)));
        WriteBaseSet(db(), {{"isprintxiaopiao", 0}, {"printtype", 0}, {"dk", 0}, {"ismoneybox", 0}});
        seedPatternRows();
    }
    void TearDown() override
    {
        Clock::reset();
        HostileInputTest::TearDown();
    }

    // Five rows in each table a search lists, every text column holding the
    // row's name (so the rows of different tables join on it), days on the
    // fixed day and the columns a list selects on their common values.
    void seedPatternRows()
    {
        const QStringList tables = {
            QStringLiteral("hyxx"),       QStringLiteral("chongzhi"),   QStringLiteral("sjtx"),
            QStringLiteral("dhsp"),       QStringLiteral("jifen"),      QStringLiteral("xfxx"),
            QStringLiteral("xfsp"),       QStringLiteral("kcxx"),       QStringLiteral("ghsxx"),
            QStringLiteral("rkd"),        QStringLiteral("rkinfo"),     QStringLiteral("thd"),
            QStringLiteral("thinfo"),     QStringLiteral("sprkinfo"),   QStringLiteral("ghsyfyt"),
            QStringLiteral("ghsyfkinfo"), QStringLiteral("ghsytkinfo"), QStringLiteral("szjl"),
            QStringLiteral("szlx"),       QStringLiteral("hyjb"),       QStringLiteral("jldw"),
            QStringLiteral("ggdw"),       QStringLiteral("hyjfinfo"),   QStringLiteral("rzinfo")};
        const QStringList days = {QStringLiteral("bkrq"), QStringLiteral("dqrq"),   QStringLiteral("birthday"),
                                  QStringLiteral("txsj"), QStringLiteral("zjjhrq"), QStringLiteral("sj_date")};
        const QStringList moments = {QStringLiteral("xfrq"), QStringLiteral("rkrq"), QStringLiteral("thrq"),
                                     QStringLiteral("fkrq"), QStringLiteral("tkrq"), QStringLiteral("rzsj")};
        const QStringList ids = {QStringLiteral("czid"), QStringLiteral("szid")};
        const QMap<QString, QString> common = {{QStringLiteral("hyzt"), QStringLiteral("可用")},
                                               {QStringLiteral("hyklx"), QStringLiteral("储值卡")},
                                               {QStringLiteral("szlx"), QStringLiteral("收入")},
                                               {QStringLiteral("lx"), QStringLiteral("收入")}};
        // Goods are in the first category; the journal's rows are card fees.
        const QMap<QString, QVariant> byTable = {{QStringLiteral("kcxx.lbid"), 1},
                                                 {QStringLiteral("szjl.szxm"), QStringLiteral("会员卡工本费")}};
        for (const QString &table : tables) {
            QStringList columns, types;
            QSqlQuery info =
                runQuery(db(), QStringLiteral("select name, upper(type), pk from pragma_table_info(?)"), {table});
            while (info.next()) {
                if (info.value(2).toInt() != 0)
                    continue;
                columns << info.value(0).toString();
                types << info.value(1).toString();
            }
            ASSERT_FALSE(columns.isEmpty()) << table.toStdString();
            QStringList marks;
            for (qsizetype c = 0; c < columns.size(); ++c)
                marks << QStringLiteral("?");
            const QString insert = QStringLiteral("insert into %1 (%2) values (%3)")
                                       .arg(table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
            for (int i = 0; i < patternNames().size(); ++i) {
                QVariantList values;
                for (qsizetype c = 0; c < columns.size(); ++c) {
                    const QString &col = columns[c];
                    if (byTable.contains(table + QLatin1Char('.') + col))
                        values << byTable.value(table + QLatin1Char('.') + col);
                    else if (!types[c].contains(QLatin1String("TEXT")))
                        values << 10000;
                    else if (days.contains(col))
                        values << QStringLiteral("2024-03-15");
                    else if (moments.contains(col) || ids.contains(col))
                        values << QStringLiteral("2024-03-15 09:0%1:00").arg(i);
                    else if (common.contains(col))
                        values << common.value(col);
                    else
                        values << patternNames()[i];
                }
                QSqlQuery q = prepareQuery(db(), insert);
                for (const QVariant &v : values)
                    q.addBindValue(v);
                execQuery(q);
            }
        }
    }

    // Every row every shown grid of the window lists, its cells as text by
    // lower-case field name.
    using Row = QMap<QString, QString>;
    static QList<Row> shownRows(QWidget &w)
    {
        QList<Row> rows;
        for (DBGridEh *grid : w.findChildren<DBGridEh *>()) {
            if (!grid->isVisible())
                continue;
            const QStringList &fields = grid->dataSet().fieldNames();
            for (int r = 0; r < grid->rowCount(); ++r) {
                Row cells;
                for (const QString &f : fields)
                    cells.insert(f.toLower(), grid->value(r, f).toString());
                rows << cells;
            }
        }
        return rows;
    }

    // The boxes of a dialog that take text, by name: line edits, editable
    // lists and date boxes, those shown and enabled once every check box is on.
    static QStringList textBoxes(QDialog &d)
    {
        for (QCheckBox *c : d.findChildren<QCheckBox *>())
            c->setChecked(true);
        QStringList names;
        for (QWidget *w : d.findChildren<QWidget *>()) {
            if (!w->isVisible() || !w->isEnabled() || w->objectName().isEmpty())
                continue;
            if (qobject_cast<QDateEdit *>(w)) {
                names << w->objectName();
            } else if (auto *c = qobject_cast<QComboBox *>(w)) {
                if (c->isEditable())
                    names << w->objectName();
            } else if (auto *e = qobject_cast<QLineEdit *>(w)) {
                if (!e->isReadOnly() && !qobject_cast<QAbstractSpinBox *>(e->parentWidget()) &&
                    !qobject_cast<QComboBox *>(e->parentWidget()))
                    names << w->objectName();
            }
        }
        return names;
    }

    static void pressSearch(QDialog &d)
    {
        for (const char *name : {"SearchBtn", "BtnSearch"})
            if (auto *b = d.findChild<QPushButton *>(QString::fromLatin1(name))) {
                QTest::mouseClick(b, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no search button in " << d.objectName().toStdString();
    }

    // Picks the setup's criterion and mode; every comparison list is set to
    // one that takes any number.
    static void prepare(QDialog &d, const SearchSetup &s)
    {
        if (s.criterion >= 0) {
            d.findChild<QComboBox *>(QStringLiteral("TiaoJianCmb"))->setCurrentIndex(s.criterion);
            d.findChild<QRadioButton *>(s.exact ? QStringLiteral("Opt2") : QStringLiteral("Opt1"))->setChecked(true);
        }
        for (QCheckBox *c : d.findChildren<QCheckBox *>())
            c->setChecked(true);
        // A comparison of its own box ("Cmbtj_jf" beside "Edtvalue_jf") is set for
        // that box only: a comparison without a number is refused.
        for (QComboBox *c : d.findChildren<QComboBox *>()) {
            const QString own =
                c->objectName().startsWith(QLatin1String("Cmbtj_")) ? c->objectName().mid(6) : QString();
            if (!c->isEditable() && c->findText(QStringLiteral(">=")) >= 0 &&
                (own.isEmpty() || s.box == QStringLiteral("Edtvalue_") + own))
                c->setCurrentIndex(c->findText(QStringLiteral(">=")));
        }
    }

    // The ways of filling the window's search dialog, read from the dialog itself.
    static std::vector<SearchSetup> setupsOf(QWidget &w, const SearchWindow &sw)
    {
        std::vector<SearchSetup> setups;
        ModalScript script;
        script.next([&](QDialog &d) {
            if (auto *criteria = qobject_cast<CriteriaSearchDialog *>(&d)) {
                const auto listed = criteria->listedCriteria();
                for (int i = 0; i < listed.size(); ++i) {
                    const criteria::Criterion &c = listed[i];
                    // A list picking a row of another table by its name (a category) searches
                    // by that row, not by text the grid shows.
                    const QString field = c.column.section(QLatin1Char('.'), -1).toLower();
                    const bool byOtherTable = !c.itemsColumn.isEmpty() && c.itemsColumn.toLower() != field;
                    const bool text =
                        (c.kind == criteria::Kind::Text || c.kind == criteria::Kind::Choice) && !byOtherTable;
                    SearchSetup s;
                    s.field = field;
                    s.criterion = i;
                    s.textBox = text;
                    prepare(d, s);
                    for (const QString &box : textBoxes(d)) {
                        s.box = box;
                        for (bool exact : {false, true}) {
                            if (exact && !text)
                                continue;
                            s.exact = exact;
                            s.caption = c.caption + (exact ? QStringLiteral(" 精确 ") : QStringLiteral(" ")) + box;
                            setups.push_back(s);
                        }
                    }
                }
                return;
            }
            prepare(d, SearchSetup{});
            for (const QString &box : textBoxes(d)) {
                SearchSetup s;
                s.box = box;
                s.caption = box;
                QWidget *b = d.findChild<QWidget *>(box);
                // A box beside a comparison list takes a number.
                s.textBox = !qobject_cast<QDateEdit *>(b) && !box.contains(QLatin1String("value"), Qt::CaseInsensitive);
                setups.push_back(s);
            }
        });
        w.findChild<QAbstractButton *>(QString::fromLatin1(sw.opener))->click();
        EXPECT_FALSE(script.shownDialogs().isEmpty()) << sw.window;
        return setups;
    }

    struct Outcome {
        QStringList messages;
        bool searched = false; // the dialog closed on a search
        QList<Row> rows;
        QString shown; // what the box held at the search
    };
    static Outcome searchOnce(QWidget &w, const SearchWindow &sw, const SearchSetup &s, const zv::test::Hostile &h,
                              bool paste)
    {
        Outcome o;
        ModalScript script;
        Msg::Recorder rec;
        script.next([&](QDialog &d) {
            prepare(d, s);
            QWidget *target = d.findChild<QWidget *>(s.box);
            ASSERT_TRUE(target) << s.box.toStdString();
            enter(target, h.text, paste);
            o.shown = textOf(target);
            pressSearch(d);
            o.searched = !d.isVisible() && d.result() == QDialog::Accepted;
        });
        w.findChild<QAbstractButton *>(QString::fromLatin1(sw.opener))->click();
        o.messages = rec.texts();
        o.rows = shownRows(w);
        return o;
    }

    // Every hostile value, typed and pasted, in every box of every setup of
    // the window's search; prints the window's counts and fails with every
    // wrong answer.
    void tryEverySearch(const SearchWindow &sw)
    {
        std::unique_ptr<QWidget> w;
        {
            Msg::Recorder quiet;
            w = sw.open();
            activate(*w);
        }
        const std::vector<SearchSetup> setups = setupsOf(*w, sw);
        EXPECT_FALSE(setups.empty()) << sw.window;
        int tried = 0, refused = 0, patternSearches = 0, patternRows = 0;
        QStringList wrong;
        int pair = 0;
        const int boxes = int(setups.size());
        for (int boxIndex = 0; boxIndex < boxes; ++boxIndex) {
            const SearchSetup &s = setups[boxIndex];
            const auto before = zv::test::tableDigest(db());
            const std::vector<zv::test::Hostile> &values = zv::test::searchValues();
            for (int valueIndex = 0; valueIndex < int(values.size()); ++valueIndex) {
                const zv::test::Hostile &h = values[valueIndex];
                const zv::test::WaysIn ways = zv::test::waysIn(h, boxIndex, boxes, valueIndex, pair);
                for (bool paste : {false, true}) {
                    if (!(paste ? ways.pasted : ways.typed))
                        continue;
                    const QString where = QStringLiteral("%1 [%2] %3 %4")
                                              .arg(QString::fromLatin1(sw.window), s.caption,
                                                   paste ? QStringLiteral("pasted") : QStringLiteral("typed"),
                                                   QString::fromLatin1(h.name));
                    const Outcome o = searchOnce(*w, sw, s, h, paste);
                    ++tried;
                    for (const QString &m : o.messages)
                        if (zv::test::showsDatabaseError(m))
                            wrong << where + QStringLiteral(": error ") + m.left(120);
                    if (!o.searched) {
                        ++refused;
                        if (o.messages.isEmpty())
                            wrong << where + QStringLiteral(": no search and nothing said");
                        continue;
                    }
                    // A box that stopped the character at the key searched for nothing.
                    if (!s.textBox || !isPatternCharacter(h.text) || o.shown != h.text)
                        continue;
                    ++patternSearches;
                    for (const Row &row : o.rows) {
                        // A summary's rows do not show what each was searched by.
                        if (!s.field.isEmpty() && !row.contains(s.field))
                            continue;
                        ++patternRows;
                        bool holds = false;
                        for (auto cell = row.cbegin(); cell != row.cend(); ++cell)
                            holds = holds ||
                                    ((s.field.isEmpty() || cell.key() == s.field) && cell.value().contains(h.text));
                        if (!holds)
                            wrong << where + QStringLiteral(": found a row without it: ") +
                                         row.values().join(QLatin1Char('|')).left(120);
                    }
                }
            }
            if (const QStringList changed = zv::test::changedTables(before, zv::test::tableDigest(db()));
                !changed.isEmpty())
                wrong << QStringLiteral("%1 [%2]: changed %3")
                             .arg(QString::fromLatin1(sw.window), s.caption, changed.join(QLatin1Char(',')));
        }
        std::cout << sw.window << ": boxes " << setups.size() << ", hostile inputs tried " << tried << ", refused "
                  << refused << ", pattern searches " << patternSearches << " listing " << patternRows
                  << " rows, wrong " << wrong.size() << std::endl;
        EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
    }

    static const std::vector<SearchWindow> &windows();
};

template <class W> std::unique_ptr<QWidget> window()
{
    return std::make_unique<W>();
}

const std::vector<SearchWindow> &HostileSearch::windows()
{
    static const std::vector<SearchWindow> table = {
        {"recharge records", &window<points::Tfrmhychongzhi_info>},
        {"reminders", &window<members::Tfrmsjtx>},
        {"stock warnings", &window<goods::Tfrmspzl_alert>},
        {"suppliers", &window<goods::Tfrmghsxx>},
        {"goods", &window<goods::Tfrmspzl>},
        {"redeemed gifts", &window<points::Tfrmjf_to_lp_search>},
        {"card fees", &window<members::Tfrmhygbfinfo>},
        {"income and expense journal", &window<reports::Tfrmshouru_zhichu_info>},
        {"income and expense items", &window<reports::Tfrmszlx_set>},
        {"sale details", &window<reports::Tfrmhyxfmxinfo>},
        {"sale summary", &window<reports::Tfrmhyxfhzinfo>},
        {"goods sold details", &window<reports::Tfrmspxfmxinfo>},
        {"goods sold summary", &window<reports::Tfrmspxfhzinfo>},
        {"categories sold summary", &window<reports::Tfrmsplbxfhz>},
        {"goods received", &window<reports::Tfrmsprkinfo>},
        {"purchase bills", &window<goods::Tfrmcgrk_manage>},
        {"purchase returns", &window<goods::Tfrmcgth_manage>},
        {"supplier payments", &window<goods::Tfrmghsyfk>},
        {"supplier refunds", &window<goods::Tfrmghsysk>},
        {"gifts", &window<points::Tfrmlpset>},
        {"card levels", &window<members::Tfrmhyjb_set>},
        {"sizes", &window<goods::Tfrmggmc>},
        {"units", &window<goods::Tfrmjldw>},
        {"members, more conditions", &window<members::Tfrmhyxxinfo>, "BtnMoreSearch"},
        {"supplier bills", &window<goods::Tfrmghsgh_bill_info>},
    };
    return table;
}

} // namespace

class HostileSearchOfAWindow : public HostileSearch, public ::testing::WithParamInterface<int>
{
public:
    static int windowCount() { return int(windows().size()); }
};

TEST_P(HostileSearchOfAWindow, EveryBoxChangesNothingAndFindsOnlyItsOwnRows)
{
    tryEverySearch(windows()[GetParam()]);
}

INSTANTIATE_TEST_SUITE_P(Windows, HostileSearchOfAWindow, ::testing::Range(0, HostileSearchOfAWindow::windowCount()),
                         [](const ::testing::TestParamInfo<int> &info) { return std::to_string(info.param); });

namespace
{

// Search boxes in a window itself: given a value, the window searches on its
// button or its Enter key, or at once as the text changes (null search).
struct InWindowSearch {
    const char *window;
    std::function<std::unique_ptr<QWidget>()> open;
    std::vector<const char *> boxes;
    const char *searchButton; // null: the box searches as it changes
    bool listsRows = true;    // its grid lists what it found (not a tree's current item)
};

} // namespace

TEST_F(HostileSearch, BoxesSearchingInTheirWindowChangeNothingAndFindOnlyTheirOwnRows)
{
    const InWindowSearch searches[] = {
        {"operation log", &window<Tfrmrzinfo>, {"Edtsearch"}, "SearchBtn"},
        {"stock count", &window<goods::Tfrmkctj>, {"Edtspid", "Edtspmc", "Cmbgg"}, "Btntj"},
        // A category is picked by its whole name; a name that is none counts all goods.
        {"stock count category", &window<goods::Tfrmkctj>, {"Cmbsplb"}, "Btntj", false},
        {"members", &window<members::Tfrmhyxxinfo>, {"Edthykh", "Edtxm", "Edtpyjm"}, "Btnsearch"},
        {"goods category", &window<goods::Tfrmspzl>, {"Edtsearch"}, nullptr, false},
        {"categories", &window<goods::Tfrmsplb>, {"Edtsearch"}, nullptr, false},
        {"member groups", &window<members::Tfrmhyfz>, {"Edtsearch"}, nullptr, false},
    };
    int tried = 0, patternSearches = 0, patternRows = 0;
    QStringList wrong;
    int boxes = 0;
    for (const InWindowSearch &s : searches)
        boxes += int(s.boxes.size());
    int boxIndex = 0, pair = 0;
    for (const InWindowSearch &s : searches) {
        std::unique_ptr<QWidget> w;
        {
            Msg::Recorder quiet;
            w = s.open();
            activate(*w);
        }
        for (const char *name : s.boxes) {
            const int thisBox = boxIndex++;
            const auto before = zv::test::tableDigest(db());
            const std::vector<zv::test::Hostile> &values = zv::test::searchValues();
            for (int valueIndex = 0; valueIndex < int(values.size()); ++valueIndex) {
                const zv::test::Hostile &h = values[valueIndex];
                const zv::test::WaysIn ways = zv::test::waysIn(h, thisBox, boxes, valueIndex, pair);
                for (bool paste : {false, true}) {
                    if (!(paste ? ways.pasted : ways.typed))
                        continue;
                    const QString where = QStringLiteral("%1 %2 %3 %4")
                                              .arg(QString::fromLatin1(s.window), QString::fromLatin1(name),
                                                   paste ? QStringLiteral("pasted") : QStringLiteral("typed"),
                                                   QString::fromLatin1(h.name));
                    QStringList messages;
                    {
                        ModalScript script;
                        Msg::Recorder rec;
                        QWidget *target = box<QWidget>(*w, name);
                        ASSERT_TRUE(target) << name;
                        enter(target, h.text, paste);
                        if (s.searchButton)
                            QTest::mouseClick(box<QPushButton>(*w, s.searchButton), Qt::LeftButton);
                        messages = rec.texts();
                    }
                    ++tried;
                    for (const QString &m : messages)
                        if (zv::test::showsDatabaseError(m))
                            wrong << where + QStringLiteral(": error ") + m.left(120);
                    if (!s.listsRows || !messages.isEmpty() || !isPatternCharacter(h.text))
                        continue;
                    ++patternSearches;
                    for (const Row &row : shownRows(*w)) {
                        ++patternRows;
                        bool holds = false;
                        for (const QString &cell : row)
                            holds = holds || cell.contains(h.text);
                        if (!holds)
                            wrong << where + QStringLiteral(": found a row without it: ") +
                                         row.values().join(QLatin1Char('|')).left(120);
                    }
                }
            }
            // The box emptied again: the next box searches alone.
            enter(box<QWidget>(*w, name), QString(), false);
            if (const QStringList changed = zv::test::changedTables(before, zv::test::tableDigest(db()));
                !changed.isEmpty())
                wrong << QStringLiteral("%1 %2: changed %3")
                             .arg(QString::fromLatin1(s.window), QString::fromLatin1(name),
                                  changed.join(QLatin1Char(',')));
        }
    }
    std::cout << "search boxes in their windows: hostile inputs tried " << tried << ", pattern searches "
              << patternSearches << " listing " << patternRows << " rows, wrong " << wrong.size() << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// The low-balance threshold of the daily reminder lists the cards below it
// and is kept when the window closes: a value the box shows is the one
// listed by and kept, and nothing else changes.
TEST_F(HostileSearch, TheReminderThresholdKeepsWhatItShowsAndChangesNothingElse)
{
    QStringList wrong;
    int tried = 0, stopped = 0;
    int pair = 0;
    const std::vector<zv::test::Hostile> &values = zv::test::searchValues();
    for (int valueIndex = 0; valueIndex < int(values.size()); ++valueIndex) {
        const zv::test::Hostile &h = values[valueIndex];
        const zv::test::WaysIn ways = zv::test::waysIn(h, 0, 1, valueIndex, pair);
        for (bool paste : {false, true}) {
            if (!(paste ? ways.pasted : ways.typed))
                continue;
            const QString where =
                QStringLiteral("threshold %1 %2")
                    .arg(paste ? QStringLiteral("pasted") : QStringLiteral("typed"), QString::fromLatin1(h.name));
            const auto before = zv::test::tableDigest(db());
            QString shown;
            QStringList messages;
            {
                ModalScript script;
                Msg::Recorder rec;
                members::Tfrmmrsjtx_alert w;
                activate(w);
                box<QTabWidget>(w, "PageControl1")->setCurrentIndex(2);
                QLineEdit *threshold = box<QLineEdit>(w, "Edtknye_cs");
                enter(threshold, h.text, paste);
                shown = threshold->text();
                stopped += shown != h.text ? 1 : 0;
                w.reject();
                messages = rec.texts();
            }
            ++tried;
            for (const QString &m : messages)
                if (zv::test::showsDatabaseError(m))
                    wrong << where + QStringLiteral(": error ") + m.left(120);
            QStringList changed = zv::test::changedTables(before, zv::test::tableDigest(db()));
            changed.removeAll(QStringLiteral("baseset"));
            if (!changed.isEmpty())
                wrong << where + QStringLiteral(": changed ") + changed.join(QLatin1Char(','));
            // An empty box keeps 0; else the number shown, or the box refused what it got.
            const qint64 kept = value(QStringLiteral("select hyyetx_hyye from baseset")).toLongLong();
            bool ok = false;
            const qint64 number = shown.trimmed().toLongLong(&ok);
            const qint64 expected = shown.trimmed().isEmpty() ? 0 : number;
            if ((!shown.trimmed().isEmpty() && (!ok || number < 0)) || kept != expected)
                wrong << where + QStringLiteral(": shows '%1', keeps %2").arg(shown.left(40)).arg(kept);
        }
    }
    std::cout << "reminder threshold: hostile inputs tried " << tried << ", stopped at the key " << stopped
              << ", wrong " << wrong.size() << std::endl;
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

} // namespace hostile_input_search_test
