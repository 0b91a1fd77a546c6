// The list grid lays itself out once per size and then goes idle, whatever it
// holds: swept over row counts and over every size, pixel by pixel, around
// the sizes where either scroll bar comes and goes.
#include "dbfixture.h"
#include "gui/util/dbgrideh.h"
#include "repeats.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QHeaderView>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTest>

#include <memory>

namespace gridlayout_test
{

using namespace zv;
using zv::test::DbTest;

// Counts the events that lay a widget out again (a resize, a scroll bar shown
// or hidden, a queued relayout) delivered to the grid or anything inside it.
// A layout that never stops posts them to itself within one turn of the event
// loop: past a limit they are swallowed, so that the turn ends and the test
// can tell.
class LayoutEvents : public QObject
{
public:
    LayoutEvents(QWidget *grid, QWidget *window) : m_grid(grid), m_window(window) { qApp->installEventFilter(this); }
    ~LayoutEvents() override { qApp->removeEventFilter(this); }
    LayoutEvents(const LayoutEvents &) = delete;
    LayoutEvents &operator=(const LayoutEvents &) = delete;
    static constexpr int Endless = 1000;
    int take()
    {
        const int n = m_count;
        m_count = 0;
        return n;
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::MetaCall:
            if (inside(watched) && ++m_count > Endless)
                return true;
            break;
        case QEvent::UpdateRequest:
            // Painting costs a thousand times the layout and changes nothing of it.
            return watched == m_window;
        default:
            break;
        }
        return false;
    }

private:
    bool inside(QObject *o) const
    {
        for (; o; o = o->parent())
            if (o == m_grid)
                return true;
        return false;
    }
    QPointer<QWidget> m_grid;
    QPointer<QWidget> m_window;
    int m_count = 0;
};

struct Shape {
    const char *name;
    bool footer;
    bool rowHeader;
};

void PrintTo(const Shape &shape, std::ostream *os)
{
    *os << shape.name;
}

class GridLayout : public DbTest, public testing::WithParamInterface<Shape>
{
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // The grid inside a window, as every list is: the window keeps its size, the grid takes each size in turn.
        window = std::make_unique<QWidget>();
        window->resize(900, 700);
        grid = new DBGridEh(window.get());
        const FooterKind sum = GetParam().footer ? FooterKind::Sum : FooterKind::None;
        grid->setColumns({
            {"bh", QStringLiteral("商品编号"), 90, ColumnKind::Text,
             GetParam().footer ? FooterKind::Label : FooterKind::None, QStringLiteral("合计：")},
            {"spmc", QStringLiteral("商品名称"), 120, ColumnKind::Text},
            {"kcsl", QStringLiteral("数量"), 60, ColumnKind::Integer, sum},
            {"sj", QStringLiteral("金额"), 90, ColumnKind::Money, sum},
        });
        if (!GetParam().rowHeader)
            grid->verticalHeader()->hide();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), 30000));
    }
    void TearDown() override
    {
        window.reset();
        DbTest::TearDown();
    }

    void openRows(int n)
    {
        grid->open(db(),
                   QStringLiteral("with recursive r(i) as (select 1 union all select i + 1 from r where i < ?) "
                                  "select printf('%04d', i) as bh, '商品' || i as spmc, i as kcsl, "
                                  "i * 10000 as sj from r where i <= ?"),
                   {n, n});
        settle();
    }

    // Turns of the event loop until one lays nothing out; -1 when it never stops.
    int settle()
    {
        LayoutEvents events(grid, window.get());
        for (int turn = 1; turn <= 8; ++turn) {
            QCoreApplication::processEvents();
            const int seen = events.take();
            if (seen > LayoutEvents::Endless)
                return -1;
            if (seen == 0)
                return turn;
        }
        return -1;
    }

    // The band where the rows show: from the titles down to the footer, or to the viewport's end.
    int rowsBand() const
    {
        const QRect vp = grid->viewport()->geometry();
        int bottom = vp.bottom() + 1;
        if (const QWidget *footer = grid->findChild<QWidget *>(QStringLiteral("footer")); footer && footer->isVisible())
            bottom = std::min(bottom, footer->geometry().top());
        return bottom - vp.top();
    }
    // The scroll bar tells where the list stands: its value is the row at the
    // top, and at its end the last row sits whole on the band's foot.
    void expectScrollBarAgreesWithRows(const char *where) const
    {
        const QScrollBar *bar = grid->verticalScrollBar();
        const int rows = grid->model()->rowCount();
        if (rows == 0)
            return;
        const int last = grid->rowViewportPosition(rows - 1) + grid->rowHeight(rows - 1);
        if (!bar->isVisibleTo(grid)) {
            EXPECT_EQ(grid->rowViewportPosition(0), 0) << where;
        } else if (bar->value() == bar->maximum()) {
            EXPECT_EQ(last, rowsBand()) << where << ": value " << bar->value();
        } else {
            EXPECT_EQ(grid->rowViewportPosition(bar->value()), 0) << where << ": value " << bar->value();
            EXPECT_GT(last, rowsBand()) << where << ": value " << bar->value();
        }
    }
    int columnsWidth() const
    {
        int w = 0;
        for (int c = 0; c < grid->model()->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                w += grid->columnWidth(c);
        return w;
    }

    std::unique_ptr<QWidget> window;
    DBGridEh *grid = nullptr;
};

TEST_P(GridLayout, SettlesAtEverySizeAndShowsTheScrollBarsExactlyWhenTheRowsOrColumnsDoNotFit)
{
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int vbar = grid->verticalScrollBar()->sizeHint().width();
    const int hbar = grid->horizontalScrollBar()->sizeHint().height();
    const bool sample = zv::test::sampledRun();

    openRows(0);
    // The grid's size with no scroll bar and n rows that just fit.
    const int frame = grid->frameWidth() * 2;
    const int headerWidth = grid->verticalHeader()->isVisible() ? grid->verticalHeader()->width() : 0;
    const int chrome = grid->height() - grid->viewport()->height() + (grid->viewport()->height() - rowsBand());
    const int fitWidth = frame + headerWidth + columnsWidth();

    for (int rows = 0; rows <= 80; rows += sample ? 7 : 1) {
        openRows(rows);
        const int fitHeight = chrome + rows * rowHeight;
        // Every height from where both bars would show to a little past the fit, and every width likewise.
        for (int h = fitHeight - hbar - 3; h <= fitHeight + 3; h += sample ? 3 : 1) {
            for (int w = fitWidth - vbar - 3; w <= fitWidth + 3; w += sample ? 3 : 1) {
                grid->resize(w, std::max(h, chrome + 2));
                const int turns = settle();
                ASSERT_GE(turns, 1) << rows << " rows at " << w << "x" << h << ": the layout never stops";
                ASSERT_LE(turns, 4) << rows << " rows at " << w << "x" << h;
                const bool vShown = grid->verticalScrollBar()->isVisibleTo(grid);
                const bool hShown = grid->horizontalScrollBar()->isVisibleTo(grid);
                // A band lower than one row still shows that row (cut) without a scroll bar.
                ASSERT_EQ(vShown, rows > std::max(1, rowsBand() / rowHeight))
                    << rows << " rows at " << w << "x" << h << ": band " << rowsBand();
                ASSERT_EQ(hShown, columnsWidth() > grid->viewport()->width())
                    << rows << " rows at " << w << "x" << h << ": viewport " << grid->viewport()->width();
                if (rows * rowHeight > rowsBand() + rowHeight) {
                    grid->scrollToBottom();
                    ASSERT_GE(settle(), 1);
                    expectScrollBarAgreesWithRows("at the end");
                    grid->scrollToTop();
                    ASSERT_GE(settle(), 1);
                    expectScrollBarAgreesWithRows("at the top");
                    if (HasFailure())
                        FAIL() << rows << " rows at " << w << "x" << h;
                }
            }
        }
    }
}

TEST_P(GridLayout, TheLastRowScrollsWhollyIntoTheBandAboveTheFooter)
{
    for (const int rows : {3, 9, 10, 17, 40}) {
        openRows(rows);
        const int rowHeight = grid->verticalHeader()->defaultSectionSize();
        for (const int spare : {0, 5, rowHeight - 1}) {
            grid->resize(520, grid->height() - rowsBand() + 4 * rowHeight + spare);
            ASSERT_GE(settle(), 1);
            grid->setCurrentRow(rows - 1);
            ASSERT_GE(settle(), 1);
            const QRect last = grid->visualRect(grid->model()->index(rows - 1, 0));
            EXPECT_TRUE(last.isValid()) << rows;
            EXPECT_GE(last.top(), 0) << rows;
            EXPECT_LE(last.bottom() + 1, rowsBand()) << rows << " rows, spare " << spare;
            // And back to the first with Page Up.
            for (int i = 0; i < rows; ++i)
                QTest::keyClick(grid, Qt::Key_PageUp);
            ASSERT_GE(settle(), 1);
            EXPECT_EQ(grid->currentRow(), 0);
            EXPECT_EQ(grid->visualRect(grid->model()->index(0, 0)).top(), 0);
        }
    }
}

TEST_P(GridLayout, LinesAddedOneByOneKeepTheNewestInViewAndTheScrollBarAtItsEnd)
{
    // As at the counter: each line goes to the end of the list and becomes current.
    openRows(0);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    grid->resize(520, grid->height() - rowsBand() + 6 * rowHeight + rowHeight / 2);
    ASSERT_GE(settle(), 1);
    for (int i = 1; i <= 30; ++i) {
        grid->appendRow({QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')), QStringLiteral("商品"), 1, 10000});
        grid->setCurrentRow(i - 1);
        ASSERT_GE(settle(), 1) << i;
        const QRect last = grid->visualRect(grid->model()->index(i - 1, 0));
        EXPECT_GE(last.top(), 0) << i;
        EXPECT_LE(last.bottom() + 1, rowsBand()) << i;
        expectScrollBarAgreesWithRows("after a line");
        // A relayout (the window resized and back) keeps the place.
        grid->resize(grid->width(), grid->height() + 1);
        ASSERT_GE(settle(), 1) << i;
        grid->resize(grid->width(), grid->height() - 1);
        ASSERT_GE(settle(), 1) << i;
        EXPECT_LE(grid->visualRect(grid->model()->index(i - 1, 0)).bottom() + 1, rowsBand()) << i;
        expectScrollBarAgreesWithRows("after a relayout");
        if (HasFailure())
            FAIL() << i << " lines";
    }
}

// The current row, wherever it stands, stays whole in the band when the grid
// grows or shrinks, or loses height to a horizontal scroll bar; a list not
// scrolled to it keeps its top row.
TEST_P(GridLayout, TheCurrentRowStaysInViewAcrossAResize)
{
    openRows(98);
    const int rowHeight = grid->verticalHeader()->defaultSectionSize();
    const int chrome = grid->height() - rowsBand();
    const int wide = columnsWidth() + 80;
    const struct {
        const char *what;
        QList<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
        int top; // the row kept at the top when the current row is in view anyway; -1: any
    } places[] = {
        {"the last, by Ctrl+End", {{Qt::Key_End, Qt::ControlModifier}}, -1},
        {"the foot of the first page", {{Qt::Key_Home, Qt::ControlModifier}, {Qt::Key_PageDown, Qt::NoModifier}}, -1},
        {"the first", {{Qt::Key_Home, Qt::ControlModifier}}, 0},
    };
    const struct {
        const char *what;
        int width;
        int height;
    } sizes[] = {
        {"80 px lower", wide, chrome + 12 * rowHeight - 80},
        {"a row lower", wide, chrome + 12 * rowHeight - 80 - rowHeight},
        {"narrower than the columns", columnsWidth() / 2, chrome + 12 * rowHeight - 80 - rowHeight},
        {"wide again", wide, chrome + 12 * rowHeight - 80 - rowHeight},
        {"three rows high", wide, chrome + 3 * rowHeight},
        {"higher", wide, chrome + 20 * rowHeight + rowHeight / 2},
        {"a little lower", wide, chrome + 20 * rowHeight},
    };
    for (const auto &place : places) {
        grid->resize(wide, chrome + 12 * rowHeight);
        ASSERT_GE(settle(), 1);
        for (const auto &[key, modifiers] : place.keys)
            QTest::keyClick(grid, key, modifiers);
        ASSERT_GE(settle(), 1);
        const int current = grid->currentRow();
        for (const auto &size : sizes) {
            grid->resize(size.width, size.height);
            ASSERT_GE(settle(), 1);
            const QRect shown = grid->visualRect(grid->model()->index(current, 0));
            EXPECT_GE(shown.top(), 0) << place.what << ", " << size.what;
            EXPECT_LE(shown.bottom() + 1, rowsBand()) << place.what << ", " << size.what;
            if (place.top >= 0) {
                EXPECT_EQ(grid->rowAt(0), place.top) << place.what << ", " << size.what;
            }
            EXPECT_EQ(grid->currentRow(), current);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, GridLayout,
                         testing::Values(Shape{"FooterAndRowHeader", true, true}, Shape{"Footer", true, false},
                                         Shape{"RowHeader", false, true}, Shape{"Plain", false, false}),
                         [](const testing::TestParamInfo<Shape> &info) { return std::string(info.param.name); });

} // namespace gridlayout_test
