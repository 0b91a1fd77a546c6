#pragma once
#include "gui/util/griddataset.h"

#include <QList>
#include <QSqlDatabase>
#include <QSqlRecord>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <QVector>

#include <functional>
#include <optional>

namespace zv
{

enum class FooterKind {
    None,
    Label, // a fixed text such as "合计："
    Count, // the number of rows
    Sum,   // the column's sum, in the column's format
    Code,  // a text the window sets (for example "共{N}条记录")
};

struct GridColumn {
    QString field; // field of the rows; empty: the column is bound to nothing
    QString title;
    int width = 80; // pixels
    ColumnKind kind = ColumnKind::Text;
    FooterKind footer = FooterKind::None;
    QString footerText; // Label text, or the initial Code text
    bool visible = true;
};

class GridModel;
class GridFooter;

// The list grid every list window shows: read-only, whole-row selection,
// one footer row (labels, counts, sums), title clicks that re-order the shown
// rows (first click descending, then alternating; another title starts again).
// A keyed list shows its first rows at once; the rest of its keys, a new
// order and its totals are read beside the program's connection while the
// window goes on working, and the public accessors below wait for them.
class DBGridEh : public QTableView, private GridDataSet::Listener
{
    Q_OBJECT
public:
    explicit DBGridEh(QWidget *parent = nullptr);
    ~DBGridEh() override;

    void setColumns(const QList<GridColumn> &columns);
    const QList<GridColumn> &gridColumns() const { return m_columns; }
    // Grid column of a field, regardless of case; -1 when absent.
    int columnOfField(const QString &field) const;
    // Shows or hides a column (hidden columns are neither printed nor exported).
    void setColumnVisible(int column, bool visible);
    bool isColumnVisible(int column) const;
    // The width the grid takes to show each column at its given width or
    // more (a text column its given width, the others as wide as they are
    // now): its row marks, frame and a vertical scroll bar included, so that
    // the last column stays whole when rows come to need the scroll bar.
    int widthShowingEveryColumn() const;

    // Rows: runs the statement and shows its rows; the title sort mark is cleared.
    void open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // The same for a list of thousands of rows that come one by one: the
    // first rows show at once, the others arrive while the window goes on
    // (Count and Sum footers once they all have); the accessors wait for them.
    void openInSteps(const QSqlDatabase &db, const QString &sql, const QVariantList &binds = {});
    // The same for rows read beside the window (see GridDataSet::openRows): they are taken over at once.
    void openRows(const QSqlDatabase &db, const QSqlRecord &fields, QVector<QVariantList> rows, const QString &sql,
                  const QVariantList &binds = {});
    // The same for very long lists (see GridDataSet::openKeyed): the first
    // rows show at once, the others are read as the list scrolls; Count and
    // Sum footers come from one aggregate statement over the same rows, title
    // clicks sort by the database.
    void openKeyed(const QSqlDatabase &db, const QString &statement, const QString &keyColumn,
                   const QVariantList &binds = {});
    void openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds, const QString &rowsSql);
    void reopen();
    void close();
    bool isOpen() const { return m_data.isOpen(); }
    // Rows of the list (of a keyed list, all of them: waits for its keys).
    int rowCount() const;
    const GridDataSet &dataSet() const { return m_data; }
    // Whether keys, a new order or totals are still being read.
    bool isReading() const { return m_data.isReading(); }
    // Waits until they have been read.
    void waitForReading() const { m_data.settle(); }

    // Values of a shown row (in shown order).
    QVariant value(int row, const QString &field) const;
    // By the field's position in the data set (see dataSet().fieldIndex()).
    QVariant valueAt(int row, int field) const;
    QSqlRecord record(int row) const;
    // Text of a cell as the grid shows it.
    QString cellText(int row, int column) const;

    int currentRow() const; // -1 without rows
    void setCurrentRow(int row);
    // The list row of an index of the grid's model (its cells, a delegate's
    // or a click's index); -1 for an invalid one. A long keyed list shows its
    // model a window of rows around the screen: model row r is list row
    // windowStart() + r, and every other member of the grid speaks list rows.
    int listRow(const QModelIndex &index) const { return index.isValid() ? m_offset + index.row() : -1; }
    int windowStart() const { return m_offset; }
    // Rows shown to the model at most: a longer keyed list is shown a window of them.
    static constexpr int WindowRows = 4096;
    // Scrolls the list so that the index's row shows (an index of the model: see listRow).
    void scrollTo(const QModelIndex &index, ScrollHint hint = EnsureVisible) override;
    QSqlRecord currentRecord() const;
    QVariant currentValue(const QString &field) const;

    // Changes to the shown rows without running the statement again.
    void removeCurrentRow();
    void replaceCurrentRow(const QVariantList &values);
    void appendRow(const QVariantList &values);

    // Footer row.
    bool hasFooter() const;
    QString footerText(int column) const;
    // Text of a Code footer (and of any column's footer from now on).
    void setFooterText(int column, const QString &text);

    // Title sort: what a click on the column's title does.
    void titleClick(int column);
    // Re-orders the shown rows by a column; the sort mark shows it. A list
    // read whole is re-ordered in memory, without running its statement again.
    void sortRows(int column, Qt::SortOrder order);
    int sortedColumn() const { return m_sortColumn; }
    Qt::SortOrder sortedOrder() const { return m_sortOrder; }
    // A list read whole: the data set's row at each place shown (shared, not
    // copied). Empty for a keyed list, whose keys are in the order shown.
    QVector<int> shownOrder() const { return m_order; }
    // Whether title clicks sort (on by default).
    void setTitleSort(bool on) { m_titleSort = on; }

    // Formats a value as a column of this kind shows it.
    static QString displayText(ColumnKind kind, const QVariant &value);

Q_SIGNALS:
    // After a title click has been handled.
    void titleBtnClick(int column);
    // The shown rows were replaced, re-ordered or changed.
    void rowsChanged();
    // A keyed list has been read to its end (keys, order and totals).
    void readingFinished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void updateGeometries() override;
    void scrollContentsBy(int dx, int dy) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    friend class GridModel;
    friend class GridFooter;
    // Rows shown now, without waiting for those still being read.
    int shownRows() const;
    // Waits for rows still being read when row is not known yet (-1: for all of them).
    void settleFor(int row) const;
    int dataRow(int row) const;
    // Rows the model shows: all of them, or the window of a long keyed list.
    int modelRows() const;
    // Whether the list is shown through a window of rows (a keyed list longer than WindowRows).
    void updateWindowMode();
    // Rows a screen shows whole (at least one).
    int rowsInViewport() const;
    // The footer lies over the foot of the viewport; the rows show in the band above it.
    int footerHeight() const;
    int rowsBandHeight() const;
    // The scroll bars worked out again, as Qt's table does, for the rows' band.
    void fitScrollBarsToBand(int footer);
    // The row header's offset (which places the rows) for the scroll bar, the last row on the band's foot.
    void alignRowsToBand();
    // A row Qt's table scrolled to but left under the footer is brought into the band.
    void keepAboveFooter(int row, ScrollHint hint);
    // Whether the current row shows whole in a band of this height where the rows stand now.
    bool currentShownIn(int band) const;
    // Scrolls the least that shows the current row whole in the band.
    void scrollCurrentIntoBand();
    // Moves the window, when needed, so that it holds list rows first..last.
    void holdInWindow(int first, int last);
    void moveWindow(int offset);
    // Makes a change under a reset of the model, the window kept within the
    // list and the current row kept (current again once the window holds it).
    void resetWindow(const std::function<void()> &change);
    int firstVisibleColumn() const;
    // Puts the scroll bar and the row header at the list row shown at the top.
    void placeTop(int top);
    void syncScrollBar();
    void showData(GridDataSet &&fresh);
    void resetOrder();
    void refreshFooter();
    void applyColumns();
    // Columns widen (never narrow) to show their titles, values and footers whole.
    void fitColumnsToRows(int first, int last);
    void fitColumnsToFooter();
    void widenColumn(int column, int textWidth);
    // A text column's texts that show whole raise the least it takes, its
    // longer texts what it asks for (see fitTextColumnsToWidth).
    void widenTextColumn(int column, int wholeWidth, int textWidth);
    // The widest text a text column shows whole, whatever width it was
    // given: codes, numbers, dates and names. A longer text (a remark, an
    // address) may show cut short, whole in its cell's tooltip.
    int longestWholeText() const;
    // The width of the rows' viewport with room kept for a vertical scroll
    // bar, shown or not, so that the bar coming never pushes a column out.
    int listWidth() const;
    // Text columns laid out in the list's width: each takes at least its
    // title, footer and the texts it shows whole. When the other columns
    // leave room, the text columns share it and a longer text shows cut
    // short; when the list scrolls sideways anyway, each shows its longer
    // texts whole as far as the list's width.
    void fitTextColumnsToWidth();
    // The whole text of a text cell that shows cut short; none for one shown whole.
    QVariant cutTextTip(const QModelIndex &index) const;
    QString footerShown(int column) const;
    QStringList sumFields() const;
    void rowsChanging(Change change, int first, int last, const std::function<void()> &apply) override;
    void totalsArrived() override;
    void readingEnded() override;
    void findCurrentKey(int first, int last);
    void readNextStep();

    QList<GridColumn> m_columns;
    QVector<int> m_fieldOf; // grid column -> data set field (-1 unbound)
    QStringList m_footerCode;
    GridDataSet m_data;
    QVector<int> m_order; // a list read whole: shown row -> data set row
    GridModel *m_model = nullptr;
    GridFooter *m_footer = nullptr;
    int m_sortColumn = -1;
    Qt::SortOrder m_sortOrder = Qt::DescendingOrder;
    bool m_titleSort = true;
    bool m_layoutBusy = false;
    int m_laidBand = -1;  // the rows' band as last laid out
    int m_laidWidth = -1; // the list's width as last laid out
    // The least each column takes (its title, and the texts a text column
    // shows whole), and the width a text column's widest value asks for.
    QVector<int> m_floorWidths;
    QVector<int> m_textWants;
    bool m_painting = false;
    bool m_changing = false;
    bool m_stepPosted = false;
    qint64 m_stepIntake = -1; // when rows read in steps were last put into the list (ms, monotonic)
    // A keyed list being re-ordered: the current row's key, made current again when it arrives.
    std::optional<qint64> m_currentKey;
    // The window of a long keyed list: the list row of the model's first row,
    // the list row at the top of the screen, and the current row while the
    // window is elsewhere (-1: the model's current index tells it).
    bool m_windowed = false;
    int m_offset = 0;
    int m_top = 0;
    int m_parkedCurrent = -1;
    bool m_placing = false;
};

} // namespace zv
