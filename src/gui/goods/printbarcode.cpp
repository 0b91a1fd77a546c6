#include "gui/goods/printbarcode.h"

#include "core/util/logging.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/gridprint.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/previewwindow.h"
#include "gui/util/progressrun.h"
#include "gui/util/share.h"
#include "gui/util/treehelpers.h"

#include "ui_printbarcode.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QLayout>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <optional>

namespace zv::goods
{
namespace
{

const QString Mark = QStringLiteral("tmselect");

// Shows a row's mark as a check box.
class MarkDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool marked = opt.text.trimmed().toInt() != 0;
        opt.text.clear();
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        opt.checkState = marked ? Qt::Checked : Qt::Unchecked;
        const QWidget *w = option.widget;
        (w ? w->style() : QApplication::style())->drawControl(QStyle::CE_ItemViewItem, &opt, painter, w);
    }
};

} // namespace

void PaintLabelSheet(const LabelSheet &sheet, QPrinter *printer)
{
    const HoldPreviewPaints hold;
    const RefuseClosing refuse; // the printer and the sheet are the window's
    QEventLoop wait;
    const std::unique_ptr<QThread> thread(QThread::create([&sheet, printer] {
        QPainter painter(printer);
        if (!painter.isActive()) {
            qCWarning(lcGoods) << "label sheet: the printer cannot be painted on";
            return;
        }
        for (int page = 0; page < sheet.pageCount(); ++page) {
            if (page > 0 && !printer->newPage()) {
                qCWarning(lcGoods) << "label sheet: no new page after page" << page;
                return;
            }
            PaintLabelPage(painter, sheet, page);
        }
    }));
    QObject::connect(thread.get(), &QThread::finished, &wait, &QEventLoop::quit, Qt::QueuedConnection);
    thread->start();
    wait.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
}

void SelectFirstNodeQuietly(QTreeWidget *tree)
{
    if (tree->topLevelItemCount() == 0)
        return;
    QTreeWidgetItem *first = tree->topLevelItem(0);
    {
        const QSignalBlocker quiet(tree);
        tree->setCurrentItem(first);
    }
    // Opened as a selected branch opens.
    tree->expandItem(first);
}

int PreviewLabelSheet(const LabelSheet &sheet, QWidget *parent)
{
    // Each step at a turn of the window's loop of its own, apart from the
    // work that built the sheet: the printer (the first one made loads the
    // print system), the dialog and its frame, then the dialog shown, its
    // pages painted beside the window. Input waits for the dialog meanwhile.
    std::optional<RefuseClosing> refuse(std::in_place);
    std::unique_ptr<QPrinter> printer;
    std::unique_ptr<QPrintPreviewDialog> dialog;
    int result = QDialog::Rejected;
    QEventLoop turn;
    const auto show = [&] {
        // Shown, the preview closes as any window does; its pages painted
        // beside the window hold the windows open themselves meanwhile.
        refuse.reset();
        result = runModal(*dialog);
        turn.quit();
    };
    const auto build = [&] {
        dialog = std::make_unique<QPrintPreviewDialog>(printer.get(), parent);
        dialog->setObjectName(QStringLiteral("LabelPrintPreview"));
        dialog->setWindowTitle(QStringLiteral("打印商品条形码"));
        QObject::connect(dialog.get(), &QPrintPreviewDialog::paintRequested, dialog.get(),
                         [&sheet](QPrinter *p) { PaintLabelSheet(sheet, p); });
        SetUpPrintPreview(*dialog, parent);
        dialog->ensurePolished();
        if (dialog->layout())
            dialog->layout()->activate();
        QTimer::singleShot(0, &turn, show);
    };
    QTimer::singleShot(0, &turn, [&] {
        printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        // The labels are placed from the paper's edge, as the sheet is laid out.
        printer->setFullPage(true);
        printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0),
                                           QPageLayout::Millimeter));
        printer->setDocName(QStringLiteral("打印商品条形码"));
        QTimer::singleShot(0, &turn, build);
    });
    turn.exec(QEventLoop::ExcludeUserInputEvents);
    return result;
}

Tfrmprintbarcode::Tfrmprintbarcode(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmprintbarcode>())
{
    m_ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    SetupParentLinkTreeView(m_ui->TreeView1);
    m_ui->Cmbtmfs->addItems(BarcodeEntryNames());
    m_ui->DBGridEh1->setColumns({
        {Mark, QStringLiteral("打印条码"), 62, ColumnKind::Integer},
        {QStringLiteral("bh"), QStringLiteral("商品编号"), 90, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("品种合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), 150, ColumnKind::Text, FooterKind::Count},
        {QStringLiteral("sptm"), QStringLiteral("条形码"), 100},
        {QStringLiteral("spgg"), QStringLiteral("商品规格"), 80},
        {QStringLiteral("dw"), QStringLiteral("单位"), 56},
        {QStringLiteral("kcsl"), QStringLiteral("库存数量"), 76, ColumnKind::Integer},
    });
    m_ui->DBGridEh1->setItemDelegateForColumn(0, new MarkDelegate(m_ui->DBGridEh1));

    EnterRunsCommand(m_ui->Edtstr, [this] { BtnsearchClick(); });
    connect(m_ui->Btnsearch, &QPushButton::clicked, this, &Tfrmprintbarcode::BtnsearchClick);
    connect(m_ui->Btnprint, &QPushButton::clicked, this, &Tfrmprintbarcode::BtnprintClick);
    connect(m_ui->TreeView1, &QTreeWidget::currentItemChanged, this, &Tfrmprintbarcode::TreeView1Change);
    connect(m_ui->DBGridEh1, &QAbstractItemView::clicked, this, &Tfrmprintbarcode::DBGridEh1CellClick);
    connect(m_ui->printbarcode_select_all, &QAction::triggered, this, &Tfrmprintbarcode::printbarcode_select_allClick);
    connect(m_ui->printbarcode_unselect_all, &QAction::triggered, this,
            &Tfrmprintbarcode::printbarcode_unselect_allClick);
}

Tfrmprintbarcode::~Tfrmprintbarcode() = default;

DBGridEh *Tfrmprintbarcode::grid() const
{
    return m_ui->DBGridEh1;
}

LabelContent Tfrmprintbarcode::content() const
{
    return m_ui->Rad1->isChecked() ? LabelContent::GoodsNumber : LabelContent::Barcode;
}

BarcodeEntry Tfrmprintbarcode::entry() const
{
    return static_cast<BarcodeEntry>(std::max(0, m_ui->Cmbtmfs->currentIndex()));
}

void Tfrmprintbarcode::openList(const criteria::SqlText &statement)
{
    try {
        // Every goods item of the shop: the first rows show at once, the others arrive at the next turns.
        withBusyCursor([&] { m_ui->DBGridEh1->openInSteps(DM->ADOC1(), statement.sql, statement.binds); });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmprintbarcode::FormShow()
{
    m_ui->Rad2->setChecked(true);
    m_ui->Cmbtmfs->setCurrentIndex(0);
    try {
        withBusyCursor([this] {
            BuildParentLinkTree(m_ui->TreeView1, DM->ADOC1(), TreeTable::GoodsCategories, false);
            SelectFirstNodeQuietly(m_ui->TreeView1);
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    openList(LabelListStatement());
}

void Tfrmprintbarcode::TreeView1Change()
{
    const QTreeWidgetItem *node = m_ui->TreeView1->currentItem();
    if (!node)
        return;
    if (!node->parent())
        openList(LabelListStatement());
    else
        openList(LabelListStatement(NodeId(node).toLongLong()));
}

void Tfrmprintbarcode::BtnsearchClick()
{
    openList(LabelSearchStatement(m_ui->Edtstr->text()));
}

void Tfrmprintbarcode::DBGridEh1CellClick(const QModelIndex &index)
{
    DBGridEh *grid = m_ui->DBGridEh1;
    if (!index.isValid() || index.column() != grid->columnOfField(Mark))
        return;
    const int row = grid->listRow(index);
    const QString bh = grid->value(row, QStringLiteral("bh")).toString();
    const bool marked = grid->value(row, Mark).toInt() == 0;
    try {
        SetGoodsMark(DM->ADOC1(), bh, marked);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    QSqlRecord record = grid->record(row);
    record.setValue(Mark, marked ? 1 : 0);
    QVariantList values;
    for (int i = 0; i < record.count(); ++i)
        values << record.value(i);
    grid->setCurrentRow(row);
    grid->replaceCurrentRow(values);
}

void Tfrmprintbarcode::markListed(bool marked)
{
    DBGridEh *grid = m_ui->DBGridEh1;
    if (!grid->isOpen())
        return;
    QStringList numbers;
    for (int r = 0; r < grid->rowCount(); ++r)
        numbers << grid->value(r, QStringLiteral("bh")).toString();
    try {
        withBusyCursor([&] {
            SetGoodsMarks(DM->ADOC1(), numbers, marked);
            grid->reopen();
        });
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmprintbarcode::printbarcode_select_allClick()
{
    markListed(true);
}

void Tfrmprintbarcode::printbarcode_unselect_allClick()
{
    markListed(false);
}

void Tfrmprintbarcode::BtnprintClick()
{
    DBGridEh *grid = m_ui->DBGridEh1;
    // The rows read so far tell whether the list is empty: a list read in
    // steps has its first rows as soon as it opens.
    if (!grid->isOpen() || grid->dataSet().rowCount() == 0) {
        Msg::warning(QStringLiteral("表格内没有要打印的数据！"));
        return;
    }
    LabelSheet sheet;
    try {
        // Marks set under any category or search count, not only the rows shown.
        const bool anyMarked = MarkedGoodsCount(DM->ADOC1()) > 0;
        // Reading the goods and encoding hundreds of barcodes runs beside the
        // window, before the list is read again (which holds the program's
        // connection while its rows arrive).
        if (anyMarked) {
            const LabelContent shown = content();
            const BarcodeEntry entered = entry();
            RunBesideWindow(this, [&](const QSqlDatabase &db) {
                sheet = BuildLabelSheet(MarkedGoods(db, shown), entered, shown);
                // The print system loads (its plugin, the printers' service) the
                // first time it is asked: here, so that the preview's printer
                // costs the window nothing.
                (void)QPrinterInfo::defaultPrinterName();
            });
        }
        grid->reopen();
        if (!anyMarked) {
            Msg::warning(QStringLiteral("还没有选择要打印条形码的商品！"));
            return;
        }
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (!sheet.refused.isEmpty())
        Msg::warning(sheet.refusalMessage());
    if (sheet.labels.isEmpty()) {
        if (sheet.refused.isEmpty())
            Msg::warning(QStringLiteral("选中的商品都没有条形码，没有可打印的标签！"));
        return;
    }
    PreviewLabelSheet(sheet, this);
}

void Tfrmprintbarcode::done(int result)
{
    // The marks only live while the window is open.
    try {
        ClearAllMarks(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
    m_ui->DBGridEh1->close();
    TForm::done(result);
}

} // namespace zv::goods
