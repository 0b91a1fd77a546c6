#include "gui/util/dbgrideh.h"

#include "core/util/currency.h"

#include <QAbstractTableModel>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QPaintEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyleOptionHeaderV2>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <numeric>

namespace zv
{

namespace
{

// A list read whole in steps shows its first rows at once (see
// GridDataSet::openInSteps); the rest is read at each later turn of the event
// loop for a step's time, until a step's rows are waiting to be put into the
// list (taking them in costs a few milliseconds: a turn stays within 50 ms).
constexpr int StepRows = 4096;
constexpr qint64 StepMs = 30;
// Rows read in steps are put into the list at most this often: each intake
// moves the scroll bar and paints the list again, a turn the reading loses.
// The last rows read go in at once.
constexpr qint64 StepIntakeEveryMs = 250;

qint64 monotonicMs()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return clock.elapsed();
}

} // namespace

// ---------------------------------------------------------------- model

class GridModel : public QAbstractTableModel
{
public:
    explicit GridModel(DBGridEh *grid) : QAbstractTableModel(grid), m_grid(grid) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : m_grid->modelRows(); }
    int columnCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : static_cast<int>(m_grid->m_columns.size());
    }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid())
            return {};
        const GridColumn &c = m_grid->m_columns[index.column()];
        switch (role) {
        case Qt::DisplayRole:
            return DBGridEh::displayText(c.kind, m_grid->m_data.value(m_grid->dataRow(m_grid->listRow(index)),
                                                                      m_grid->m_fieldOf[index.column()]));
        case Qt::TextAlignmentRole:
            return QVariant::fromValue(alignment(c.kind));
        case Qt::ToolTipRole:
            return m_grid->cutTextTip(index);
        default:
            return {};
        }
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section < m_grid->m_columns.size())
            return m_grid->m_columns[section].title;
        // The row header is only the current-row marker, as in the lists before.
        if (orientation == Qt::Vertical && role == Qt::DisplayRole)
            return QString();
        if (orientation == Qt::Horizontal && role == Qt::TextAlignmentRole)
            return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        return QAbstractTableModel::headerData(section, orientation, role);
    }
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
    }
    static Qt::Alignment alignment(ColumnKind kind)
    {
        switch (kind) {
        case ColumnKind::Integer:
        case ColumnKind::Money:
        case ColumnKind::Points:
            return Qt::AlignRight | Qt::AlignVCenter;
        default:
            return Qt::AlignLeft | Qt::AlignVCenter;
        }
    }
    void reset(const std::function<void()> &change)
    {
        beginResetModel();
        change();
        endResetModel();
    }
    void relayout(const std::function<void()> &change)
    {
        Q_EMIT layoutAboutToBeChanged();
        change();
        Q_EMIT layoutChanged();
    }
    void insert(int first, int last, const std::function<void()> &change)
    {
        beginInsertRows({}, first, last);
        change();
        endInsertRows();
    }
    void remove(int first, int last, const std::function<void()> &change)
    {
        beginRemoveRows({}, first, last);
        change();
        endRemoveRows();
    }
    void changed(int first, int last) { Q_EMIT dataChanged(index(first, 0), index(last, columnCount() - 1)); }

private:
    DBGridEh *m_grid;
};

// ---------------------------------------------------------------- footer

class GridFooter : public QWidget
{
public:
    explicit GridFooter(DBGridEh *grid) : QWidget(grid), m_grid(grid) { setAutoFillBackground(true); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), palette().button());
        p.setPen(palette().mid().color());
        p.drawLine(0, 0, width(), 0);
        for (int c = 0; c < m_grid->m_columns.size(); ++c) {
            if (m_grid->isColumnHidden(c))
                continue;
            const QRect cell(m_grid->columnViewportPosition(c), 0, m_grid->columnWidth(c), height());
            p.setPen(palette().mid().color());
            p.drawLine(cell.right(), 0, cell.right(), height());
            p.setPen(palette().buttonText().color());
            // What is known now: painting never waits for a list still being read.
            // A column narrowed by hand shows its footer's front and a mark, never its tail alone.
            const QRect text = cell.adjusted(3, 1, -3, 0);
            p.drawText(text, GridModel::alignment(m_grid->m_columns[c].kind),
                       p.fontMetrics().elidedText(m_grid->footerShown(c), Qt::ElideRight, text.width()));
        }
    }

private:
    DBGridEh *m_grid;
};

// ---------------------------------------------------------------- row header

// The row header: the current-row mark beside each row, painted as Qt's own
// header paints it. Qt's header keeps, for its selection marks, one flag
// per row that it clears and fills again before every paint, whatever the
// number of rows; this one asks the selection about the rows it paints
// alone, so that a list of millions of rows paints its header, scrolls and
// grows at the cost of a screenful.
class RowHeader : public QHeaderView
{
public:
    explicit RowHeader(QWidget *parent) : QHeaderView(Qt::Vertical, parent)
    {
        // As the table's own row header: a click selects the row, the current row is marked.
        setSectionsClickable(true);
        setHighlightSections(true);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        if (count() == 0)
            return;
        QPainter painter(viewport());
        const QRect area = event->rect();
        int first = visualIndexAt(area.top());
        int last = visualIndexAt(area.bottom());
        first = first < 0 ? 0 : first;
        last = last < 0 ? count() - 1 : last;
        if (first > last)
            std::swap(first, last);
        const int width = viewport()->width();
        QRect section;
        for (int visual = first; visual <= last; ++visual) {
            const int logical = logicalIndex(visual);
            if (isSectionHidden(logical))
                continue;
            section.setRect(0, sectionViewportPosition(logical), width, sectionSize(logical));
            painter.save();
            paintSection(&painter, section, logical);
            painter.restore();
        }
        // Below the last row, as Qt's header leaves it.
        if (section.bottom() < area.bottom()) {
            QStyleOption opt;
            opt.initFrom(this);
            opt.state &= ~QStyle::State_Horizontal;
            opt.rect = QRect(0, section.bottom() + 1, width, viewport()->height() - section.bottom() - 1);
            style()->drawControl(QStyle::CE_HeaderEmptyArea, &opt, &painter, this);
        }
    }

    void paintSection(QPainter *painter, const QRect &rect, int logical) const override
    {
        if (!rect.isValid())
            return;
        QStyleOptionHeaderV2 opt;
        initStyleOption(&opt);
        initStyleOptionForIndex(&opt, logical);
        opt.rect = rect;
        // The selection marks of this row and its neighbours, asked for now.
        const QItemSelectionModel *selection = selectionModel();
        if (sectionsClickable() && highlightSections() && selection && !(opt.state & QStyle::State_Sunken)) {
            const QModelIndex root = rootIndex();
            if (selection->rowIntersectsSelection(logical, root))
                opt.state |= QStyle::State_On;
            if (selection->isRowSelected(logical, root))
                opt.state |= QStyle::State_Sunken;
            const int visual = visualIndex(logical);
            const auto selectedAt = [&](int v) {
                return v >= 0 && v < count() && selection->isRowSelected(this->logicalIndex(v), root);
            };
            const bool previous = selectedAt(visual - 1);
            const bool next = selectedAt(visual + 1);
            if (previous && next)
                opt.selectedPosition = QStyleOptionHeader::NextAndPreviousAreSelected;
            else if (previous)
                opt.selectedPosition = QStyleOptionHeader::PreviousIsSelected;
            else if (next)
                opt.selectedPosition = QStyleOptionHeader::NextIsSelected;
            else
                opt.selectedPosition = QStyleOptionHeader::NotAdjacent;
        }
        style()->drawControl(QStyle::CE_Header, &opt, painter, this);
    }
};

// ---------------------------------------------------------------- grid

DBGridEh::DBGridEh(QWidget *parent) : QTableView(parent)
{
    setObjectName(QStringLiteral("DBGridEh1"));
    m_footer = new GridFooter(this);
    m_footer->setObjectName(QStringLiteral("footer"));
    m_footer->hide();
    m_model = new GridModel(this);
    setVerticalHeader(new RowHeader(this));
    setModel(m_model);
    m_data.setListener(this);

    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setFixedWidth(14);

    QHeaderView *head = horizontalHeader();
    head->setSectionsClickable(true);
    head->setHighlightSections(false);
    head->setSortIndicatorShown(false);
    // A title click sorts; it never selects the column.
    QObject::disconnect(head, SIGNAL(sectionPressed(int)), this, nullptr);
    QObject::disconnect(head, SIGNAL(sectionEntered(int)), this, nullptr);
    connect(head, &QHeaderView::sectionClicked, this, [this](int logical) {
        if (m_titleSort)
            titleClick(logical);
        Q_EMIT titleBtnClick(logical);
    });
    connect(head, &QHeaderView::sectionResized, m_footer, qOverload<>(&QWidget::update));
    connect(head, &QHeaderView::sectionMoved, m_footer, qOverload<>(&QWidget::update));
}

DBGridEh::~DBGridEh()
{
    // Nothing more reaches this grid from rows still being read.
    m_data.setListener(nullptr);
    m_data.close();
}

void DBGridEh::setColumns(const QList<GridColumn> &columns)
{
    m_model->reset([&] {
        m_columns = columns;
        m_footerCode.clear();
        for (const GridColumn &c : m_columns)
            m_footerCode << (c.footer == FooterKind::Code ? c.footerText : QString());
        m_sortColumn = -1;
        resetOrder();
    });
    applyColumns();
    updateGeometries();
    if (m_data.isKeyed())
        m_data.requestTotals(sumFields());
    refreshFooter();
}

QStringList DBGridEh::sumFields() const
{
    QStringList fields;
    for (const GridColumn &c : m_columns)
        if (c.footer == FooterKind::Sum && !c.field.isEmpty())
            fields << c.field;
    return fields;
}

namespace
{
// Rows measured for the widths at a time: those of the first screens, which are read to be shown anyway.
constexpr int FitRowsWhole = 200;
constexpr int FitRowsKeyed = 64;
// The cell's margins on both sides, and a little air.
constexpr int CellPadding = 12;
// A text up to as wide as this many Chinese characters shows whole.
constexpr int ShortTextChars = 20;
} // namespace

void DBGridEh::applyColumns()
{
    m_fieldOf.clear();
    for (const GridColumn &c : m_columns)
        m_fieldOf << (c.field.isEmpty() ? -1 : m_data.fieldIndex(c.field));
    const QFontMetrics titles(horizontalHeader()->font());
    m_floorWidths.clear();
    for (int i = 0; i < m_columns.size(); ++i) {
        setColumnWidth(i, m_columns[i].width);
        setColumnHidden(i, !m_columns[i].visible);
        const int title = titles.horizontalAdvance(m_columns[i].title) + 4;
        widenColumn(i, title);
        // A text column's given width was chosen for another font: it is
        // what the column takes where there is room, its title the least.
        m_floorWidths << (m_columns[i].kind == ColumnKind::Text ? title + CellPadding : columnWidth(i));
    }
    m_textWants.fill(0, m_columns.size());
    horizontalHeader()->setSortIndicatorShown(false);
    fitTextColumnsToWidth();
}

void DBGridEh::widenColumn(int column, int textWidth)
{
    const int width = textWidth + CellPadding;
    if (width > columnWidth(column))
        setColumnWidth(column, width);
}

void DBGridEh::widenTextColumn(int column, int wholeWidth, int textWidth)
{
    if (column >= m_textWants.size() || column >= m_floorWidths.size())
        return;
    if (wholeWidth > 0)
        m_floorWidths[column] = std::max(m_floorWidths[column], wholeWidth + CellPadding);
    if (textWidth > 0)
        m_textWants[column] = std::max(m_textWants[column], textWidth + CellPadding);
}

int DBGridEh::longestWholeText() const
{
    return ShortTextChars * fontMetrics().horizontalAdvance(QChar(0x6C49));
}

int DBGridEh::listWidth() const
{
    const QScrollBar *bar = verticalScrollBar();
    return viewport()->width() - (bar->isVisibleTo(this) ? 0 : bar->sizeHint().width());
}

namespace
{
// Shares room out among demands, the smaller ones met whole first and the
// rest split evenly among the larger; lowers each demand to its share and
// the room by what was given.
void shareOut(std::vector<int *> &demands, int &room)
{
    std::stable_sort(demands.begin(), demands.end(), [](const int *a, const int *b) { return *a < *b; });
    int left = static_cast<int>(demands.size());
    for (int *d : demands) {
        *d = std::clamp(room / left, 0, *d);
        room -= *d;
        --left;
    }
}
} // namespace

void DBGridEh::fitTextColumnsToWidth()
{
    const int list = listWidth();
    // What the columns take at the least: the others as they are, a text
    // column its title, footer and the texts it shows whole. Beyond that a
    // text column asks for its given width first, then for its longest
    // value, no wider than the list.
    struct Text {
        int column;
        int floor;
        int given;
        int longer;
    };
    std::vector<Text> texts;
    int room = list;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (m_columns[c].kind != ColumnKind::Text || c >= m_textWants.size() || c >= m_floorWidths.size()) {
            room -= columnWidth(c);
            continue;
        }
        int floor = m_floorWidths[c];
        if (hasFooter())
            floor = std::max(floor, fontMetrics().horizontalAdvance(footerShown(c)) + CellPadding);
        const int given = std::max(floor, std::min(m_columns[c].width, list));
        const int want = std::max(given, std::min(m_textWants[c], list));
        texts.push_back({c, floor, given - floor, want - given});
        room -= floor;
    }
    // When the list shows every column without scrolling sideways, the texts
    // share the room left: given widths before longer values, those asking
    // for less having it whole first, so that a long memo (or a column given
    // more than its values need) gives way rather than the names beside it.
    // Otherwise the list scrolls sideways anyway, and each text shows whole
    // as far as the list's width goes.
    if (room >= 0) {
        std::vector<int *> given;
        std::vector<int *> longer;
        for (Text &t : texts) {
            given.push_back(&t.given);
            longer.push_back(&t.longer);
        }
        shareOut(given, room);
        shareOut(longer, room);
    }
    for (const Text &t : texts) {
        const int width = t.floor + t.given + t.longer;
        if (columnWidth(t.column) != width)
            setColumnWidth(t.column, width);
    }
}

QVariant DBGridEh::cutTextTip(const QModelIndex &index) const
{
    const int column = index.column();
    if (column < 0 || column >= m_columns.size() || m_columns[column].kind != ColumnKind::Text)
        return {};
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty() || fontMetrics().horizontalAdvance(text) + CellPadding <= columnWidth(column))
        return {};
    return text;
}

namespace
{
// Characters laid out one after another, each as wide as it is alone:
// Latin, Greek and Cyrillic letters, punctuation and symbols, and the
// CJK, Hangul and full-width forms. Others (joining scripts, marks that
// combine, surrogates) take their shape from their neighbours.
bool standsAlone(char16_t c)
{
    // Controls (a tab, a line break) are not drawn as themselves.
    if (c < 0x20 || (c >= 0x7F && c < 0xA0))
        return false;
    // Joiners, direction marks and invisible operators; marks over symbols; CJK tone and kana sound marks.
    if ((c >= 0x200B && c < 0x2010) || (c >= 0x2028 && c < 0x202F) || (c >= 0x2060 && c < 0x2070) ||
        (c >= 0x20D0 && c < 0x2100) || (c >= 0x302A && c < 0x3030) || c == 0x3099 || c == 0x309A)
        return false;
    return c < 0x0300 || (c >= 0x0370 && c < 0x0483) || (c >= 0x048A && c < 0x0530) || (c >= 0x2000 && c < 0x2C00) ||
           (c >= 0x2E80 && c < 0xA000) || (c >= 0xAC00 && c < 0xD7A4) || (c >= 0xF900 && c < 0xFB00) ||
           (c >= 0xFF00 && c < 0xFFF0);
}

// The advance of each character alone in one font, measured as first met:
// a text whose characters add up to no more than a column's width need not
// be laid out to know that it fits. Kept for the last font asked for (the
// grids share theirs).
class CharAdvances
{
public:
    explicit CharAdvances(const QFont &font) : m_font(font), m_advance(table(font)) {}
    // A width the text takes no more of; -1 when only laying it out tells.
    int widthAtMost(const QString &text)
    {
        float sum = 0;
        for (const QChar ch : text) {
            float &advance = m_advance[ch.unicode()];
            if (advance == NotMeasured) {
                if (!m_metrics)
                    m_metrics.emplace(m_font);
                advance = standsAlone(ch.unicode()) ? static_cast<float>(m_metrics->horizontalAdvance(ch)) : Shaped;
            }
            if (advance == Shaped)
                return -1;
            sum += advance;
        }
        // Kerning only draws letters closer; a pixel more covers the rounding of the whole.
        return static_cast<int>(std::ceil(sum)) + 1;
    }

private:
    static constexpr float NotMeasured = -1;
    static constexpr float Shaped = -2;
    static std::vector<float> &table(const QFont &font)
    {
        // By the font's key alone: nothing of the font outlives the application.
        static QString key;
        static std::vector<float> advances;
        const QString now = font.key();
        if (advances.empty() || key != now) {
            key = now;
            advances.assign(0x10000, NotMeasured);
        }
        return advances;
    }
    const QFont &m_font;
    std::vector<float> &m_advance;
    std::optional<QFontMetricsF> m_metrics;
};

} // namespace

void DBGridEh::fitColumnsToRows(int first, int last)
{
    // A keyed list has only its first rows at hand: others would be read from the database for this.
    int end = std::min(last + 1, shownRows());
    if (m_data.isKeyed())
        end = std::min(end, FitRowsKeyed);
    else if (end - first > FitRowsWhole)
        end = first + FitRowsWhole;
    if (first < 0 || first >= end)
        return;
    // Measuring shows what is known: it never waits for rows still being read.
    const QScopedValueRollback painting(m_painting, true);
    const QFontMetrics metrics(font());
    const QFont shown = font();
    CharAdvances advances(shown);
    const int longest = longestWholeText();
    for (int c = 0; c < m_columns.size(); ++c) {
        const int field = m_fieldOf.value(c, -1);
        if (field < 0 || isColumnHidden(c))
            continue;
        const bool isText = m_columns[c].kind == ColumnKind::Text;
        // Only a text wider than these widens the column: one whose
        // characters add up to no more is passed over without laying it out.
        // A text column's texts shown whole raise the least it takes, its
        // longer texts what it asks for.
        int wholeFits = (isText ? m_floorWidths.value(c) : columnWidth(c)) - CellPadding;
        int longFits = isText ? std::max(m_textWants.value(c), m_floorWidths.value(c)) - CellPadding : wholeFits;
        int wholeWidest = 0;
        int longWidest = 0;
        for (int r = first; r < end; ++r) {
            const int row = dataRow(r);
            if (m_data.awaitsKey(row))
                continue;
            const QString text = displayText(m_columns[c].kind, m_data.value(row, field));
            // A text is told long by what its characters add up to where
            // they tell it, so that one no longer than the column asks for
            // is passed over as well.
            const int atMost = advances.widthAtMost(text);
            if (atMost >= 0 && (atMost <= wholeFits || (atMost > longest && atMost <= longFits)))
                continue;
            const int width = metrics.horizontalAdvance(text);
            if (!isText || (atMost >= 0 ? atMost : width) <= longest) {
                wholeWidest = std::max(wholeWidest, width);
                wholeFits = std::max(wholeFits, width);
            } else {
                longWidest = std::max(longWidest, width);
                longFits = std::max(longFits, width);
            }
        }
        if (isText)
            widenTextColumn(c, wholeWidest, std::max(wholeWidest, longWidest));
        else
            widenColumn(c, wholeWidest);
    }
    // A column widened after a text column leaves that one less room.
    fitTextColumnsToWidth();
}

void DBGridEh::fitColumnsToFooter()
{
    if (!hasFooter())
        return;
    const QFontMetrics metrics(font());
    for (int c = 0; c < m_columns.size(); ++c)
        if (!isColumnHidden(c))
            widenColumn(c, metrics.horizontalAdvance(footerShown(c)));
    fitTextColumnsToWidth();
}

int DBGridEh::columnOfField(const QString &field) const
{
    for (int i = 0; i < m_columns.size(); ++i)
        if (m_columns[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void DBGridEh::setColumnVisible(int column, bool visible)
{
    if (column < 0 || column >= m_columns.size())
        return;
    m_columns[column].visible = visible;
    setColumnHidden(column, !visible);
    // A hidden column was not measured, and the text columns share the room it takes or leaves.
    if (visible)
        fitColumnsToRows(0, shownRows() - 1);
    fitTextColumnsToWidth();
    m_footer->update();
}

int DBGridEh::widthShowingEveryColumn() const
{
    int width = 0;
    for (int c = 0; c < m_columns.size(); ++c) {
        if (isColumnHidden(c))
            continue;
        if (m_columns[c].kind == ColumnKind::Text && c < m_floorWidths.size())
            width += std::max(m_floorWidths[c], m_columns[c].width);
        else
            width += columnWidth(c);
    }
    return width + verticalHeader()->width() + 2 * frameWidth() + verticalScrollBar()->sizeHint().width();
}

bool DBGridEh::isColumnVisible(int column) const
{
    return column >= 0 && column < m_columns.size() && m_columns[column].visible;
}

void DBGridEh::open(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    GridDataSet fresh;
    fresh.open(db, sql, binds); // a refused statement leaves the shown rows as they were
    showData(std::move(fresh));
}

void DBGridEh::openInSteps(const QSqlDatabase &db, const QString &sql, const QVariantList &binds)
{
    GridDataSet fresh;
    fresh.openInSteps(db, sql, binds);
    showData(std::move(fresh));
}

void DBGridEh::openRows(const QSqlDatabase &db, const QSqlRecord &fields, QVector<QVariantList> rows,
                        const QString &sql, const QVariantList &binds)
{
    GridDataSet fresh;
    fresh.openRows(db, fields, std::move(rows), sql, binds);
    showData(std::move(fresh));
}

void DBGridEh::readNextStep()
{
    m_stepPosted = false;
    if (m_data.isComplete() || m_data.isKeyed())
        return;
    // Rows read are put into the list at the start of a turn, at most every
    // StepIntakeEveryMs or once a step's rows are waiting.
    QElapsedTimer spent;
    spent.start();
    const int held = m_data.heldRows();
    if (held >= StepRows || (held > 0 && monotonicMs() - m_stepIntake >= StepIntakeEveryMs)) {
        m_data.takeHeld();
        m_stepIntake = monotonicMs();
    }
    // Then up to a step's rows, for no longer than a step's time: rows of
    // many columns or a slow statement leave the rest to the next turns.
    const qint64 left = std::max<qint64>(1, StepMs - spent.elapsed());
    const bool more = m_data.readMore(StepRows - m_data.heldRows(), left, true);
    if (more && !m_stepPosted) {
        m_stepPosted = true;
        QTimer::singleShot(0, this, &DBGridEh::readNextStep);
    }
}

void DBGridEh::openKeyed(const QSqlDatabase &db, const QString &statement, const QString &keyColumn,
                         const QVariantList &binds)
{
    GridDataSet fresh;
    fresh.openKeyed(db, statement, keyColumn, binds);
    showData(std::move(fresh));
}

void DBGridEh::openKeyed(const QSqlDatabase &db, const QString &keysSql, const QVariantList &binds,
                         const QString &rowsSql)
{
    GridDataSet fresh;
    fresh.openKeyed(db, keysSql, binds, rowsSql);
    showData(std::move(fresh));
}

void DBGridEh::reopen()
{
    if (m_data.statement().isEmpty())
        return;
    GridDataSet copy = m_data;
    copy.reopen();
    showData(std::move(copy));
}

void DBGridEh::showData(GridDataSet &&fresh)
{
    m_currentKey.reset();
    m_model->reset([&] {
        m_data = std::move(fresh);
        m_sortColumn = -1;
        resetOrder();
        m_offset = 0;
        m_top = 0;
        m_parkedCurrent = -1;
        m_windowed = m_data.isKeyed() && shownRows() > WindowRows;
    });
    viewport()->unsetCursor();
    applyColumns();
    fitColumnsToRows(0, shownRows() - 1);
    if (shownRows() > 0)
        setCurrentRow(0);
    if (m_data.isKeyed()) {
        m_data.requestTotals(sumFields(), std::any_of(m_columns.begin(), m_columns.end(), [](const GridColumn &c) {
                                 return c.footer == FooterKind::Count;
                             }));
        m_data.startReading();
    } else if (!m_data.isComplete() && !m_stepPosted) {
        m_stepIntake = monotonicMs();
        m_stepPosted = true;
        QTimer::singleShot(0, this, &DBGridEh::readNextStep);
    }
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::close()
{
    m_currentKey.reset();
    m_model->reset([&] {
        m_data.close();
        resetOrder();
        m_offset = 0;
        m_top = 0;
        m_parkedCurrent = -1;
        m_windowed = false;
    });
    viewport()->unsetCursor();
    refreshFooter();
    Q_EMIT rowsChanged();
}

int DBGridEh::rowCount() const
{
    settleFor(-1);
    return shownRows();
}

void DBGridEh::settleFor(int row) const
{
    // Painting and following arriving rows show what is known; they never wait.
    if (m_painting || m_changing)
        return;
    if (row < 0 || row >= shownRows() || m_data.awaitsOrder() || m_data.awaitsKey(dataRow(row)))
        m_data.settle();
}

void DBGridEh::paintEvent(QPaintEvent *event)
{
    const QScopedValueRollback painting(m_painting, true);
    QTableView::paintEvent(event);
}

int DBGridEh::shownRows() const
{
    return m_data.isKeyed() ? m_data.rowCount() : static_cast<int>(m_order.size());
}

int DBGridEh::dataRow(int row) const
{
    if (row < 0 || row >= shownRows())
        return -1;
    return m_data.isKeyed() ? row : m_order[row];
}

int DBGridEh::modelRows() const
{
    if (!m_data.isKeyed())
        return shownRows();
    return std::clamp(shownRows() - m_offset, 0, WindowRows);
}

// ---------------------------------------------------------------- window of rows

// A keyed list of millions of rows would have Qt keep (and walk, and grow)
// an entry per row in the table's row header. Its model is shown a window
// of WindowRows rows around the screen instead; the grid keeps the scroll
// bar, the current row and the keyboard on the whole list, and moves the
// window when they leave it.

void DBGridEh::updateWindowMode()
{
    const bool windowed = m_data.isKeyed() && shownRows() > WindowRows;
    if (windowed == m_windowed)
        return;
    if (windowed) {
        // Until now the scroll bar counted the model's rows, which were the list's.
        m_top = m_offset + std::max(0, verticalScrollBar()->value());
        m_windowed = true;
    } else {
        // The list has become short: the model shows it whole again.
        m_windowed = false;
        if (m_offset != 0)
            moveWindow(0);
    }
    updateGeometries();
}

int DBGridEh::rowsInViewport() const
{
    return std::max(1, rowsBandHeight() / std::max(1, verticalHeader()->defaultSectionSize()));
}

void DBGridEh::holdInWindow(int first, int last)
{
    if (!m_windowed)
        return;
    const int rows = shownRows();
    first = std::clamp(first, 0, std::max(0, rows - 1));
    last = std::clamp(last, first, std::max(0, rows - 1));
    if (first >= m_offset && last < m_offset + modelRows())
        return;
    // The rows asked for in the middle of the new window, so that the next steps either way stay in it.
    const int span = std::min(last - first + 1, WindowRows);
    moveWindow(std::clamp(first - (WindowRows - span) / 2, 0, std::max(0, rows - WindowRows)));
}

void DBGridEh::moveWindow(int offset)
{
    resetWindow([&] { m_offset = offset; });
}

void DBGridEh::resetWindow(const std::function<void()> &change)
{
    const int current = currentRow();
    const QModelIndex at = currentIndex();
    const int column = at.isValid() ? at.column() : firstVisibleColumn();
    m_model->reset([&] {
        change();
        m_offset = std::clamp(m_offset, 0, std::max(0, shownRows() - WindowRows));
        m_parkedCurrent = -1;
    });
    if (current < 0 || current >= shownRows())
        return;
    if (current >= m_offset && current < m_offset + modelRows()) {
        // The same row stays current: nothing to tell the windows that follow it.
        const QSignalBlocker quiet(selectionModel());
        selectionModel()->setCurrentIndex(m_model->index(current - m_offset, column),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    } else {
        m_parkedCurrent = current;
    }
    viewport()->update();
    verticalHeader()->viewport()->update();
}

void DBGridEh::placeTop(int top)
{
    const int rows = shownRows();
    m_top = std::clamp(top, 0, std::max(0, rows - rowsInViewport()));
    holdInWindow(m_top, std::min(rows, m_top + rowsInViewport() + 1) - 1);
    syncScrollBar();
    viewport()->update();
}

void DBGridEh::syncScrollBar()
{
    if (!m_windowed)
        return;
    const int page = rowsInViewport();
    const int top = std::clamp(m_top, 0, std::max(0, shownRows() - page));
    m_top = top;
    {
        const QScopedValueRollback placing(m_placing, true);
        QScrollBar *bar = verticalScrollBar();
        bar->setRange(0, std::max(0, shownRows() - page));
        bar->setPageStep(page);
        bar->setSingleStep(1);
        bar->setValue(top);
    }
    if (top >= m_offset && top < m_offset + modelRows()) {
        verticalHeader()->setOffsetToSectionPosition(top - m_offset);
    } else {
        // The window moves once the layout under way is done.
        QTimer::singleShot(0, this, [this] {
            if (m_windowed)
                placeTop(m_top);
        });
    }
}

void DBGridEh::scrollTo(const QModelIndex &index, ScrollHint hint)
{
    if (!m_windowed || !index.isValid()) {
        QTableView::scrollTo(index, hint);
        if (index.isValid() && footerHeight() > 0)
            keepAboveFooter(index.row(), hint);
        return;
    }
    {
        // Qt's own scrolling for the columns; its rows are the window's, placed below on the list.
        const QScopedValueRollback placing(m_placing, true);
        QTableView::scrollTo(index, hint);
    }
    const int row = listRow(index);
    const int page = rowsInViewport();
    int top = m_top;
    switch (hint) {
    case EnsureVisible:
        if (row < top)
            top = row;
        else if (row >= top + page)
            top = row - page + 1;
        break;
    case PositionAtTop:
        top = row;
        break;
    case PositionAtBottom:
        top = row - page + 1;
        break;
    case PositionAtCenter:
        top = row - page / 2;
        break;
    }
    placeTop(top);
}

void DBGridEh::keepAboveFooter(int row, ScrollHint hint)
{
    // Qt's table placed the row for the whole viewport; the rows' band ends at the footer.
    const int band = rowsBandHeight();
    const int top = rowViewportPosition(row);
    const int height = rowHeight(row);
    if (hint == EnsureVisible) {
        if (top < 0 || top + height <= band || height > band)
            return;
        hint = PositionAtBottom;
    }
    if (hint == PositionAtTop)
        return;
    const QHeaderView *rows = verticalHeader();
    const int room = hint == PositionAtCenter ? band / 2 : band;
    if (verticalScrollMode() == ScrollPerItem) {
        // The topmost row that keeps this one in the room, as Qt's table finds it.
        int visual = rows->visualIndex(row);
        for (int used = height; visual > 0; --visual) {
            const int above = rows->logicalIndex(visual - 1);
            if (!rows->isSectionHidden(above))
                used += rows->sectionSize(above);
            if (used > room)
                break;
        }
        verticalScrollBar()->setValue(visual);
    } else {
        verticalScrollBar()->setValue(rows->sectionPosition(row) - (room - height));
    }
}

QModelIndex DBGridEh::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers)
{
    if (!m_windowed) {
        // A page is the rows' band above the footer, not the whole viewport.
        const QModelIndex at = currentIndex();
        if ((cursorAction == MovePageUp || cursorAction == MovePageDown) && footerHeight() > 0 && at.isValid()) {
            const int band = rowsBandHeight();
            const int top = rowViewportPosition(at.row());
            int row = cursorAction == MovePageUp ? rowAt(top + rowHeight(at.row()) - 1 - band) : rowAt(top + band);
            if (row < 0)
                row = cursorAction == MovePageUp ? 0 : m_model->rowCount() - 1;
            return m_model->index(row, at.column());
        }
        // Whole rows are chosen: Ctrl+Home and Ctrl+End go to the first and
        // the last row and leave the list where it stands sideways, its first
        // column in view.
        if ((cursorAction == MoveHome || cursorAction == MoveEnd) && (modifiers & Qt::ControlModifier) &&
            m_model->rowCount() > 0)
            return m_model->index(cursorAction == MoveHome ? 0 : m_model->rowCount() - 1,
                                  at.isValid() ? at.column() : firstVisibleColumn());
        return QTableView::moveCursor(cursorAction, modifiers);
    }
    const int rows = shownRows();
    const int current = currentRow();
    const QModelIndex at = currentIndex();
    int column = at.isValid() ? at.column() : firstVisibleColumn();
    int target = -1;
    switch (cursorAction) {
    case MoveUp:
        target = current - 1;
        break;
    case MoveDown:
        target = current + 1;
        break;
    case MovePageUp:
        target = current - rowsInViewport();
        break;
    case MovePageDown:
        target = current + rowsInViewport();
        break;
    case MoveHome:
        // Ctrl+Home and Ctrl+End go to the first and the last row, the column kept (see above).
        if (modifiers & Qt::ControlModifier)
            target = 0;
        break;
    case MoveEnd:
        if (modifiers & Qt::ControlModifier)
            target = rows - 1;
        break;
    default:
        break;
    }
    if (target < 0 && cursorAction != MoveUp && cursorAction != MovePageUp) {
        // Along the current row: Qt's own move, once the row is in the window.
        if (current >= 0 && !at.isValid()) {
            holdInWindow(current, current);
            setCurrentRow(current);
        }
        return QTableView::moveCursor(cursorAction, modifiers);
    }
    if (current < 0)
        target = 0;
    target = std::clamp(target, 0, std::max(0, rows - 1));
    holdInWindow(target, target);
    return m_model->index(target - m_offset, column);
}

void DBGridEh::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    if (current.isValid())
        m_parkedCurrent = -1;
    QTableView::currentChanged(current, previous);
}

void DBGridEh::resetOrder()
{
    // A keyed list is kept in its shown order by the data set itself.
    m_order.resize(m_data.isKeyed() ? 0 : m_data.rowCount());
    std::iota(m_order.begin(), m_order.end(), 0);
}

QVariant DBGridEh::value(int row, const QString &field) const
{
    settleFor(row);
    return m_data.value(dataRow(row), m_data.fieldIndex(field));
}

QVariant DBGridEh::valueAt(int row, int field) const
{
    settleFor(row);
    return m_data.value(dataRow(row), field);
}

QSqlRecord DBGridEh::record(int row) const
{
    settleFor(row);
    return m_data.record(dataRow(row));
}

QString DBGridEh::cellText(int row, int column) const
{
    settleFor(row);
    if (column < 0 || column >= m_columns.size())
        return {};
    return displayText(m_columns[column].kind, m_data.value(dataRow(row), m_fieldOf.value(column, -1)));
}

int DBGridEh::currentRow() const
{
    if (shownRows() == 0)
        return -1;
    const QModelIndex i = currentIndex();
    if (i.isValid())
        return listRow(i);
    return m_parkedCurrent < shownRows() ? m_parkedCurrent : -1;
}

int DBGridEh::firstVisibleColumn() const
{
    int column = 0;
    while (column < m_columns.size() - 1 && isColumnHidden(column))
        ++column;
    return column;
}

void DBGridEh::setCurrentRow(int row)
{
    if (row < 0 || row >= shownRows())
        return;
    holdInWindow(row, row);
    setCurrentIndex(m_model->index(row - m_offset, firstVisibleColumn()));
    selectRow(row - m_offset);
}

QSqlRecord DBGridEh::currentRecord() const
{
    return record(currentRow());
}

QVariant DBGridEh::currentValue(const QString &field) const
{
    return value(currentRow(), field);
}

void DBGridEh::removeCurrentRow()
{
    settleFor(-1);
    const int row = currentRow();
    if (row < 0)
        return;
    if (m_windowed) {
        resetWindow([&] { m_data.removeRow(row); });
        updateWindowMode();
    } else {
        m_model->remove(row, row, [&] {
            if (m_data.isKeyed()) {
                m_data.removeRow(row);
                return;
            }
            const int removed = m_order[row];
            m_data.removeRow(removed);
            m_order.remove(row);
            for (int &r : m_order)
                if (r > removed)
                    --r;
        });
    }
    if (shownRows() > 0)
        setCurrentRow(std::min(row, shownRows() - 1));
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::replaceCurrentRow(const QVariantList &values)
{
    settleFor(-1);
    const int row = currentRow();
    if (row < 0)
        return;
    m_data.replaceRow(dataRow(row), values);
    if (row >= m_offset && row < m_offset + modelRows())
        m_model->changed(row - m_offset, row - m_offset);
    fitColumnsToRows(row, row);
    refreshFooter();
    Q_EMIT rowsChanged();
}

void DBGridEh::appendRow(const QVariantList &values)
{
    settleFor(-1);
    const int row = shownRows();
    const auto append = [&] {
        m_data.appendRow(values);
        if (!m_data.isKeyed())
            m_order.append(m_data.rowCount() - 1);
    };
    if (!m_data.isKeyed() || row - m_offset < WindowRows)
        m_model->insert(row - m_offset, row - m_offset, append);
    else
        append(); // beyond the window: the scroll bar alone follows
    updateWindowMode();
    if (m_windowed)
        syncScrollBar();
    setCurrentRow(row);
    fitColumnsToRows(row, row);
    refreshFooter();
    Q_EMIT rowsChanged();
}

// ---------------------------------------------------------------- rows arriving

void DBGridEh::rowsChanging(Change change, int first, int last, const std::function<void()> &apply)
{
    const QScopedValueRollback changing(m_changing, true);
    switch (change) {
    case Change::Reset: {
        m_model->reset([&] {
            apply();
            m_offset = 0;
            m_top = 0;
            m_parkedCurrent = -1;
            m_windowed = m_data.isKeyed() && shownRows() > WindowRows;
        });
        if (!m_currentKey && shownRows() > 0)
            setCurrentRow(0);
        findCurrentKey(0, shownRows() - 1);
        fitColumnsToRows(0, shownRows() - 1);
        Q_EMIT rowsChanged();
        break;
    }
    case Change::Insert: {
        const auto insert = [&] {
            apply();
            if (!m_data.isKeyed()) {
                // Rows of a list read whole arrive in the statement's order.
                const qsizetype from = m_order.size();
                m_order.resize(m_data.rowCount());
                std::iota(m_order.begin() + from, m_order.end(), static_cast<int>(from));
            }
        };
        // A keyed list's model holds its window: rows arriving beyond it move the scroll bar alone.
        const int windowEnd = m_data.isKeyed() ? m_offset + WindowRows : std::numeric_limits<int>::max();
        if (first < windowEnd)
            m_model->insert(first - m_offset, std::min(last, windowEnd - 1) - m_offset, insert);
        else
            insert();
        updateWindowMode();
        if (m_windowed)
            syncScrollBar();
        findCurrentKey(first, last);
        if (m_data.isKeyed()) {
            fitColumnsToRows(first, last);
        } else {
            // Rows read whole arrive a step's rows at a time: each of them is measured.
            for (int from = first; from <= last; from += FitRowsWhole)
                fitColumnsToRows(from, std::min(last, from + FitRowsWhole - 1));
        }
        break;
    }
    case Change::Update: {
        apply();
        const int from = std::max(first, m_offset);
        const int to = std::min(last, m_offset + modelRows() - 1);
        if (from <= to)
            m_model->changed(from - m_offset, to - m_offset);
        findCurrentKey(first, last);
        fitColumnsToRows(first, last);
        break;
    }
    case Change::Remove:
        if (!m_windowed) {
            m_model->remove(first, last, apply);
        } else if (first >= m_offset + modelRows()) {
            apply();
        } else {
            resetWindow(apply);
        }
        updateWindowMode();
        if (m_windowed)
            syncScrollBar();
        break;
    }
    fitColumnsToFooter();
    m_footer->update();
}

void DBGridEh::findCurrentKey(int first, int last)
{
    if (!m_currentKey)
        return;
    // A new order of millions of rows arrives with its first keys alone: the places still waiting are passed over.
    const int r = m_data.findKey(*m_currentKey, first, last + 1);
    if (r >= 0) {
        m_currentKey.reset();
        setCurrentRow(r);
    }
}

void DBGridEh::totalsArrived()
{
    fitColumnsToFooter();
    m_footer->update();
}

void DBGridEh::readingEnded()
{
    if (m_currentKey) {
        // The row that was current is no longer in the list.
        m_currentKey.reset();
        if (shownRows() > 0 && currentRow() < 0)
            setCurrentRow(0);
    }
    viewport()->unsetCursor();
    fitColumnsToFooter();
    m_footer->update();
    Q_EMIT readingFinished();
}

// ---------------------------------------------------------------- footer

bool DBGridEh::hasFooter() const
{
    return std::any_of(m_columns.begin(), m_columns.end(),
                       [](const GridColumn &c) { return c.footer != FooterKind::None; });
}

QString DBGridEh::footerText(int column) const
{
    settleFor(-1);
    return footerShown(column);
}

QString DBGridEh::footerShown(int column) const
{
    if (column < 0 || column >= m_columns.size())
        return {};
    const GridColumn &c = m_columns[column];
    if (!m_footerCode.value(column).isEmpty() || c.footer == FooterKind::Code)
        return m_footerCode.value(column);
    switch (c.footer) {
    case FooterKind::None:
    case FooterKind::Code:
        return {};
    case FooterKind::Label:
        return c.footerText;
    case FooterKind::Count:
        if (!m_data.isKeyed() && !m_data.isComplete())
            return {}; // until the last row has been read
        if (!m_data.isKeyed() || m_data.isComplete())
            return QString::number(shownRows());
        return m_data.totals().known ? QString::number(m_data.totals().count) : QString();
    case FooterKind::Sum:
        break;
    }
    if (c.kind != ColumnKind::Money && c.kind != ColumnKind::Points && c.kind != ColumnKind::Integer)
        return {};
    if (m_data.isKeyed()) {
        // From the one statement over the list's rows: the rows themselves are never all read for it.
        if (!m_data.totals().known)
            return {};
        const QVariant sum = m_data.totals().sums.value(c.field.toLower());
        if (!sum.isValid())
            return {};
        if (c.kind == ColumnKind::Integer)
            return QString::number(sum.toLongLong());
        const Currency total = Currency::fromDb(sum);
        return c.kind == ColumnKind::Money ? total.toYuan() : total.toShortest();
    }
    if (!m_data.isComplete())
        return {};
    const int field = m_fieldOf.value(column, -1);
    if (c.kind == ColumnKind::Integer) {
        qlonglong sum = 0;
        for (int r = 0; r < m_data.rowCount(); ++r)
            sum += m_data.value(r, field).toLongLong();
        return QString::number(sum);
    }
    Currency sum;
    for (int r = 0; r < m_data.rowCount(); ++r)
        sum += Currency::fromDb(m_data.value(r, field));
    return c.kind == ColumnKind::Money ? sum.toYuan() : sum.toShortest();
}

void DBGridEh::setFooterText(int column, const QString &text)
{
    if (column < 0 || column >= m_columns.size())
        return;
    while (m_footerCode.size() < m_columns.size())
        m_footerCode << QString();
    m_footerCode[column] = text;
    fitColumnsToFooter();
    m_footer->update();
}

void DBGridEh::refreshFooter()
{
    m_footer->setVisible(hasFooter());
    fitColumnsToFooter();
    m_footer->update();
}

// ---------------------------------------------------------------- sort

void DBGridEh::titleClick(int column)
{
    if (column < 0 || column >= m_columns.size())
        return;
    // First click on a title: descending; the same title again: the other way.
    const Qt::SortOrder order =
        column == m_sortColumn && m_sortOrder == Qt::DescendingOrder ? Qt::AscendingOrder : Qt::DescendingOrder;
    sortRows(column, order);
}

void DBGridEh::sortRows(int column, Qt::SortOrder order)
{
    if (column < 0 || column >= m_columns.size())
        return;
    const int field = m_fieldOf.value(column, -1);
    const ColumnKind kind = m_columns[column].kind;
    m_sortColumn = column;
    m_sortOrder = order;
    horizontalHeader()->setSortIndicatorShown(true);
    horizontalHeader()->setSortIndicator(column, order);

    if (m_data.isKeyed()) {
        if (field < 0)
            return;
        const int row = currentRow();
        if (row >= 0)
            m_currentKey = m_data.keyAt(row);
        m_data.sortBy(m_data.fieldNames().value(field), kind, order);
        if (m_data.isReading()) {
            viewport()->setCursor(Qt::BusyCursor); // until the new order has arrived
        } else if (m_currentKey) {
            m_currentKey.reset();
            setCurrentRow(0);
        }
        return;
    }

    settleFor(-1);
    const int current = dataRow(currentRow());
    // Values are read once; nulls come before every value; ties keep the statement's order.
    QVector<QVariant> values(m_data.rowCount());
    if (field >= 0)
        for (int r = 0; r < values.size(); ++r)
            values[r] = m_data.value(r, field);
    auto less = [&](int a, int b) { return compareGridValues(kind, values[a], values[b]) < 0; };
    m_model->relayout([&] {
        resetOrder();
        if (field >= 0) {
            if (order == Qt::AscendingOrder)
                std::stable_sort(m_order.begin(), m_order.end(), less);
            else
                std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) { return less(b, a); });
        }
    });
    if (current >= 0)
        setCurrentRow(static_cast<int>(m_order.indexOf(current)));
    Q_EMIT rowsChanged();
}

QString DBGridEh::displayText(ColumnKind kind, const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    switch (kind) {
    case ColumnKind::Money:
        return Currency::fromDb(value).toYuan();
    case ColumnKind::Points:
        return Currency::fromDb(value).toShortest();
    default:
        return value.toString();
    }
}

// ---------------------------------------------------------------- layout

int DBGridEh::footerHeight() const
{
    return hasFooter() ? fontMetrics().height() + 8 : 0;
}

int DBGridEh::rowsBandHeight() const
{
    return std::max(0, viewport()->height() - footerHeight());
}

// The footer lies over the foot of the viewport, which keeps the one size the
// scroll area gives it: were the footer a margin of the viewport, the table
// (which sets the margins itself on every layout) would work out its scroll
// range for a viewport without it and this grid for one with it, and the
// scroll bar would come and go for ever at the sizes where the two differ.
// Qt's table works out its scroll bars for the whole viewport; here they are
// worked out again, by the same rules, for the rows' band above the footer.
void DBGridEh::updateGeometries()
{
    if (m_layoutBusy)
        return;
    const QScopedValueRollback busy(m_layoutBusy, true);
    // Qt's table keeps its top row when it is resized: a current row that
    // showed whole before is kept in view instead (a list at its end keeps
    // its newest row, the row a cashier works on is never left under the footer).
    const int bandBefore = m_laidBand;
    const bool currentShown = bandBefore > 0 && currentShownIn(bandBefore);
    // The text columns follow the list's width before the scroll bars are worked out for them.
    if (listWidth() != m_laidWidth) {
        m_laidWidth = listWidth();
        fitTextColumnsToWidth();
    }
    const int footer = footerHeight();
    // Qt's table clamps the scroll bars to its ranges for the whole viewport,
    // which can be shorter than the band's: the place is put back below.
    const int scrolledDown = verticalScrollBar()->value();
    const int scrolledAcross = horizontalScrollBar()->value();
    QTableView::updateGeometries();
    if (footer > 0 && !m_windowed) {
        fitScrollBarsToBand(footer);
        verticalScrollBar()->setValue(scrolledDown);
        horizontalScrollBar()->setValue(scrolledAcross);
    }
    const QRect vg = viewport()->geometry();
    const int band = std::max(0, vg.height() - footer);
    // The row header stops where the rows' band does, as the rows themselves.
    QHeaderView *rows = verticalHeader();
    if (footer > 0 && !rows->isHidden())
        rows->setGeometry(rows->x(), vg.top(), rows->width(), band);
    m_footer->setGeometry(vg.left(), vg.top() + band, vg.width(), footer);
    m_footer->setVisible(footer > 0);
    if (footer > 0)
        m_footer->raise();
    m_footer->update();
    if (m_windowed) {
        // Qt laid the window's rows out; the scroll bar and the row header speak the whole list.
        syncScrollBar();
    } else {
        alignRowsToBand();
    }
    m_laidBand = band;
    if (currentShown && band != bandBefore)
        scrollCurrentIntoBand();
}

bool DBGridEh::currentShownIn(int band) const
{
    const int row = currentRow();
    if (row < 0)
        return false;
    if (m_windowed) {
        const int page = std::max(1, band / std::max(1, verticalHeader()->defaultSectionSize()));
        return row >= m_top && row < m_top + page;
    }
    const QModelIndex at = currentIndex();
    if (!at.isValid() || isRowHidden(at.row()))
        return false;
    const int top = rowViewportPosition(at.row());
    return top >= 0 && top + rowHeight(at.row()) <= band;
}

void DBGridEh::scrollCurrentIntoBand()
{
    const int row = currentRow();
    if (row < 0)
        return;
    if (m_windowed) {
        const int page = rowsInViewport();
        if (row < m_top)
            placeTop(row);
        else if (row >= m_top + page)
            placeTop(row - page + 1);
        return;
    }
    // Rows only: the columns stay scrolled as they are.
    keepAboveFooter(currentIndex().row(), EnsureVisible);
}

void DBGridEh::fitScrollBarsToBand(int footer)
{
    const QHeaderView *columns = horizontalHeader();
    const QHeaderView *rows = verticalHeader();
    // With no scroll bar at all everything may fit: then the bars stay away.
    QSize size = viewport()->size();
    const QSize max = maximumViewportSize();
    if (max.width() >= columns->length() && max.height() - footer >= rows->length())
        size = max;
    const int band = std::max(0, size.height() - footer);

    // Sections counted from the end that fit in a length (at least one), and the sections shown.
    const auto fitting = [](const QHeaderView *head, int length) {
        int fit = 0;
        for (int used = 0, visual = head->count() - 1; visual >= 0; --visual) {
            const int logical = head->logicalIndex(visual);
            if (head->isSectionHidden(logical))
                continue;
            used += head->sectionSize(logical);
            if (used > length)
                break;
            ++fit;
        }
        return std::max(fit, 1);
    };
    const auto fit = [&](QScrollBar *bar, const QHeaderView *head, ScrollMode mode, int length) {
        if (mode == ScrollPerItem) {
            const int inView = fitting(head, length);
            const int shown = head->count() - head->hiddenSectionCount();
            bar->setRange(0, std::max(0, shown - inView));
            bar->setPageStep(inView);
            bar->setSingleStep(1);
        } else {
            bar->setPageStep(length);
            bar->setRange(0, std::max(0, head->length() - length));
        }
    };
    fit(horizontalScrollBar(), columns, horizontalScrollMode(), size.width());
    fit(verticalScrollBar(), rows, verticalScrollMode(), band);
}

void DBGridEh::alignRowsToBand()
{
    // The row at the top is the scroll bar's; at its end the last row sits on the band's foot.
    QHeaderView *rows = verticalHeader();
    const QScrollBar *bar = verticalScrollBar();
    int offset = bar->value();
    if (verticalScrollMode() == ScrollPerItem) {
        if (bar->maximum() > 0 && bar->value() == bar->maximum())
            offset = std::max(0, rows->length() - rowsBandHeight());
        else if (rows->count() > 0)
            offset = rows->sectionPosition(rows->logicalIndex(std::clamp(bar->value(), 0, rows->count() - 1)));
        else
            offset = 0;
    }
    if (rows->offset() == offset)
        return;
    rows->setOffset(offset);
    viewport()->update();
}

void DBGridEh::scrollContentsBy(int dx, int dy)
{
    if (m_windowed) {
        // The scroll bar counts the list's rows: the row at the top is placed in the window.
        if (dy != 0 && !m_placing && !m_layoutBusy)
            placeTop(verticalScrollBar()->value());
        dy = 0;
    }
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0 && !m_windowed)
        alignRowsToBand();
    if (dx != 0)
        m_footer->update();
}

} // namespace zv
