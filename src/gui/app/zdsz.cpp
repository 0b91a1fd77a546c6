#include "gui/app/zdsz.h"

#include "core/util/fieldlabels.h"
#include "core/util/sql.h"
#include "gui/app/zdsz_edit.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/share.h"

#include "ui_zdsz.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>

namespace zv
{
namespace
{

// Both columns are shown centred.
class CentredQueryModel : public QSqlQueryModel
{
public:
    using QSqlQueryModel::QSqlQueryModel;
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role == Qt::TextAlignmentRole)
            return QVariant(Qt::AlignCenter);
        return QSqlQueryModel::data(index, role);
    }
};

enum Column { ColId = 0, ColOldName = 1, ColNewName = 2 };

} // namespace

Tfrmzdsz::Tfrmzdsz(ZdszOpenedFrom from, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmzdsz>()), m_from(from)
{
    m_ui->setupUi(this);
    AQRTemp8 = new CentredQueryModel(this);
    AQRTemp8->setObjectName(QStringLiteral("AQRTemp8"));
    m_ui->DBGrid1->setModel(AQRTemp8);

    connect(m_ui->ModifyBtn, &QPushButton::clicked, this, &Tfrmzdsz::ModifyBtnClick);
    // A double click anywhere in the grid counts, also on an empty grid, which
    // then says there is nothing to change.
    m_ui->DBGrid1->viewport()->installEventFilter(this);
    connect(m_ui->MorenBtn, &QPushButton::clicked, this, &Tfrmzdsz::MorenBtnClick);
    connect(m_ui->CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz::CancelBtnClick);
}

Tfrmzdsz::~Tfrmzdsz() = default;

bool Tfrmzdsz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_ui->DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        DBGrid1DblClick();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmzdsz::DBGrid1DblClick()
{
    ModifyBtnClick();
}

void Tfrmzdsz::CancelBtnClick()
{
    reject();
}

void Tfrmzdsz::FormShow()
{
    try {
        reload();
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (AQRTemp8->rowCount() > 0)
        m_ui->DBGrid1->setCurrentIndex(AQRTemp8->index(0, ColOldName));
    fitRows();
}

// The rows are read as the window appears: it grows to show them whole,
// without a scroll bar, and stays centred.
void Tfrmzdsz::fitRows()
{
    QTableView *grid = m_ui->DBGrid1;
    const int needed =
        2 * grid->frameWidth() + grid->horizontalHeader()->sizeHint().height() + grid->verticalHeader()->length();
    if (grid->minimumHeight() >= needed)
        return;
    grid->setMinimumHeight(needed);
    layout()->activate();
    adjustPosition(parentWidget());
}

// Re-reads the rows and keeps the current row where it was.
void Tfrmzdsz::reload()
{
    const int row = m_ui->DBGrid1->currentIndex().row();
    AQRTemp8->setQuery(runQuery(DM->ADOC1(), QStringLiteral("select id, old_name, new_name from zdsz order by id")));
    while (AQRTemp8->canFetchMore())
        AQRTemp8->fetchMore();
    AQRTemp8->setHeaderData(ColOldName, Qt::Horizontal, QStringLiteral("原字段名称"));
    AQRTemp8->setHeaderData(ColNewName, Qt::Horizontal, QStringLiteral("现字段名称"));
    AQRTemp8->setHeaderData(ColOldName, Qt::Horizontal, QVariant(Qt::AlignCenter), Qt::TextAlignmentRole);
    AQRTemp8->setHeaderData(ColNewName, Qt::Horizontal, QVariant(Qt::AlignCenter), Qt::TextAlignmentRole);
    m_ui->DBGrid1->setColumnHidden(ColId, true);
    m_ui->DBGrid1->setColumnWidth(ColOldName, 150);
    m_ui->DBGrid1->setColumnWidth(ColNewName, 150);
    if (row >= 0 && row < AQRTemp8->rowCount())
        m_ui->DBGrid1->setCurrentIndex(AQRTemp8->index(row, ColOldName));
}

void Tfrmzdsz::ModifyBtnClick()
{
    if (AQRTemp8->rowCount() == 0) {
        Msg::information(QStringLiteral("表格内没有要修改的数据！"));
        return;
    }
    const int row = qMax(0, m_ui->DBGrid1->currentIndex().row());
    const QSqlRecord rec = AQRTemp8->record(row);
    Tfrmzdsz_edit dialog(rec.value(QStringLiteral("id")).toLongLong(), rec.value(QStringLiteral("old_name")).toString(),
                         rec.value(QStringLiteral("new_name")).toString(), this);
    runModal(dialog);
    try {
        reload();
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void Tfrmzdsz::MorenBtnClick()
{
    try {
        RestoreCustomFieldDefaults(DM->ADOC1());
        reload();
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("所有的字段名称已恢复为默认值！"));
}

void Tfrmzdsz::FormClose()
{
    AQRTemp8->clear();
    if (m_from == ZdszOpenedFrom::CustomFieldsFromMemberForm)
        Q_EMIT LoadCustomFieldCaptions();
}

void Tfrmzdsz::done(int r)
{
    FormClose();
    QDialog::done(r);
}

} // namespace zv
