/*
 * Builds the common frame of a list window, a toolbar stacked over a grid with an exporter beside
 * them, and lets a search box drive a grid from the keyboard. The constructor makes the widgets as
 * children of the form; a derived window then sets the columns and adds its buttons, whose object
 * names both choose their icon and find them again later. Search and export run modally from the
 * window, and closing goes through done, which closes the grid first.
 */
#include "gui/util/gridlistform.h"

#include "gui/util/DBGrid2Excel.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QAction>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace zv
{

namespace
{

// The moves of the list, taken from the search box's keys.
class SearchBoxMoves : public QObject
{
public:
    // The box is the parent, so the filter lives exactly as long as the box it watches.
    SearchBoxMoves(QLineEdit *box, DBGridEh *grid) : QObject(box), m_grid(grid) { box->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // m_grid turns null by itself if the grid is destroyed before the box; the keys then stay
        // with the box.
        if (event->type() != QEvent::KeyPress || !m_grid)
            return false;
        auto *key = static_cast<QKeyEvent *>(event);
        // Arrows on the numeric pad carry KeypadModifier and still count as plain moves. With any
        // other modifier, as in Shift+Down, the key is left to the box.
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Down:
        case Qt::Key_Up:
        case Qt::Key_PageDown:
        case Qt::Key_PageUp:
            // The list moves its selection as if it had the focus.
            QCoreApplication::sendEvent(m_grid, event);
            // Swallows the key, so the box does not act on it as well.
            return true;
        default:
            return QObject::eventFilter(watched, event);
        }
    }

private:
    QPointer<DBGridEh> m_grid;
};

} // namespace

void PickFromSearchBox(QLineEdit *box, DBGridEh *grid, const std::function<void()> &take)
{
    new SearchBoxMoves(box, grid);
    if (take) {
        EnterRunsCommand(box, take);
        // The list itself leaves Enter to its window.
        EnterRunsCommand(grid, take);
    }
}

GridListForm::GridListForm(QWidget *parent) : TForm(parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ToolBar1 = new QToolBar(this);
    ToolBar1->setObjectName(QStringLiteral("ToolBar1"));
    ToolBar1->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    layout->addWidget(ToolBar1);
    DBGridEh1 = new DBGridEh(this);
    DBGridEh1->setTitleSort(false); // the window's title handler sorts
    layout->addWidget(DBGridEh1, 1);
    DBGridToExcel1 = new TDBGridToExcel(this);
}

GridListForm::~GridListForm() = default;

void GridListForm::setColumns(const QList<GridColumn> &columns)
{
    DBGridEh1->setColumns(columns);
}

bool GridListForm::gridHasRows() const
{
    return DBGridEh1->isOpen() && DBGridEh1->rowCount() > 0;
}

void GridListForm::exportGrid(const QString &nothingToExport, const QString &question)
{
    if (!gridHasRows()) {
        Msg::information(nothingToExport);
        return;
    }
    // An empty question goes straight to the export; otherwise any answer but Yes cancels it.
    if (!question.isEmpty() && Msg::question(question) != Msg::Button::Yes)
        return;
    try {
        withBusyCursor([this] { DBGridToExcel1->ExportDBGridEh(DBGridEh1); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void GridListForm::TBtnSearchClick()
{
    // The dialog is owned here and destroyed once runModal returns, so each click starts with a
    // fresh one.
    if (std::unique_ptr<QDialog> dialog = createSearchDialog())
        runModal(*dialog);
}

void GridListForm::FormClose()
{
    DBGridEh1->close();
}

void GridListForm::done(int result)
{
    // FormClose is virtual, so a derived window's own closing work runs here too, before the base
    // class ends the dialog.
    FormClose();
    TForm::done(result);
}

QToolButton *GridListForm::toolButton(const QString &objectName) const
{
    // Null when no button has that name, so callers must check.
    return ToolBar1->findChild<QToolButton *>(objectName);
}

namespace
{
// The pictures of the list windows' common buttons, the same in every list.
QIcon toolButtonIcon(const QStyle &style, const QString &objectName)
{
    static const struct {
        const char *name;
        QStyle::StandardPixmap icon;
    } icons[] = {
        {"TBtnAdd", QStyle::SP_FileDialogNewFolder},   {"TBtnModify", QStyle::SP_FileDialogDetailedView},
        {"TBtnDelete", QStyle::SP_TrashIcon},          {"TBtnSearch", QStyle::SP_FileDialogContentsView},
        {"TBtnRefresh", QStyle::SP_BrowserReload},     {"TBtnPrint", QStyle::SP_FileDialogListView},
        {"TBtnExport", QStyle::SP_DialogSaveButton},   {"TBtnChongzhi", QStyle::SP_ArrowUp},
        {"TBtnOther", QStyle::SP_FileDialogToParent},  {"TBtnClose", QStyle::SP_DialogCloseButton},
        {"TBtnExit", QStyle::SP_DialogCloseButton},    {"TBtnDeleteAll", QStyle::SP_TrashIcon},
        {"TBtnToday", QStyle::SP_FileDialogInfoView},  {"TBtnBill", QStyle::SP_FileDialogDetailedView},
        {"TBtnGhinfo", QStyle::SP_FileDialogInfoView}, {"TBtnexceltoaccess", QStyle::SP_DialogOpenButton},
    };
    // Made once for the style in use: every list window shows the same ones,
    // and the style draws them afresh for each request.
    // Let go of with the application, never after it.
    static QPointer<const QStyle> madeBy;
    static QHash<int, QIcon> made;
    // The initializer of this static runs on the first call only, so the cleanup is registered
    // once however many buttons are made.
    static const bool released = [] {
        qAddPostRoutine([] { made.clear(); });
        return true;
    }();
    Q_UNUSED(released);
    // madeBy becomes null when its style is destroyed, so a new style at the same address still
    // empties the cache.
    if (madeBy != &style) {
        made.clear();
        madeBy = &style;
    }
    for (const auto &i : icons) {
        if (objectName != QLatin1String(i.name))
            continue;
        // The cache is keyed by picture, not by button name: TBtnClose and TBtnExit share one
        // entry.
        auto at = made.constFind(i.icon);
        if (at == made.cend())
            at = made.insert(i.icon, style.standardIcon(i.icon));
        return *at;
    }
    // A name not in the table gets a null icon, and the button shows its caption alone.
    return {};
}
} // namespace

QToolButton *GridListForm::addToolButton(const QString &objectName, const QString &caption, QToolButton *before)
{
    auto *b = new QToolButton(ToolBar1);
    b->setObjectName(objectName);
    b->setText(caption);
    b->setIcon(toolButtonIcon(*style(), objectName));
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setMinimumHeight(35);
    // The toolbar inserts before an action, not a widget, so the action wrapping before is looked
    // up. If before is null or not on this toolbar, at stays null and the button goes to the end.
    QAction *at = nullptr;
    if (before)
        for (QAction *a : ToolBar1->actions())
            if (ToolBar1->widgetForAction(a) == before)
                at = a;
    if (at)
        ToolBar1->insertWidget(at, b);
    else
        ToolBar1->addWidget(b);
    return b;
}

} // namespace zv
