#include "app/zdsz.h"

#include "app/zdsz_edit.h"
#include "util/fieldlabels.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/share.h"
#include "util/sql.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQueryModel>
#include <QSqlRecord>
#include <QTableView>
#include <QVBoxLayout>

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

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

Tfrmzdsz::Tfrmzdsz(ZdszOpenedFrom from, QWidget *parent) : TForm(parent), m_from(from)
{
    setObjectName(QStringLiteral("frmzdsz"));
    setWindowTitle(QStringLiteral("自定义字段设置"));

    ModifyBtn = button(this, "ModifyBtn", QStringLiteral("修改(&E)"));
    MorenBtn = button(this, "MorenBtn", QStringLiteral(" 恢复默认值 "));
    CancelBtn = button(this, "CancelBtn", QStringLiteral("  关闭(&X)  "));
    auto *toolbar = new QHBoxLayout;
    toolbar->addWidget(ModifyBtn);
    toolbar->addWidget(MorenBtn);
    toolbar->addWidget(CancelBtn);
    toolbar->addStretch();

    auto *group = new QGroupBox(QStringLiteral("自定义字段名称"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    DBGrid1 = new QTableView(group);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setToolTip(QStringLiteral("双击表格内的项目，进行修改！"));
    DBGrid1->verticalHeader()->hide();
    AQRTemp8 = new CentredQueryModel(this);
    AQRTemp8->setObjectName(QStringLiteral("AQRTemp8"));
    DBGrid1->setModel(AQRTemp8);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->addWidget(DBGrid1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(toolbar);
    layout->addWidget(group);
    resize(380, 300);

    connect(ModifyBtn, &QPushButton::clicked, this, &Tfrmzdsz::ModifyBtnClick);
    // A double click anywhere in the grid counts, also on an empty grid, which
    // then says there is nothing to change.
    DBGrid1->viewport()->installEventFilter(this);
    connect(MorenBtn, &QPushButton::clicked, this, &Tfrmzdsz::MorenBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &Tfrmzdsz::CancelBtnClick);
}

bool Tfrmzdsz::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == DBGrid1->viewport() && event->type() == QEvent::MouseButtonDblClick &&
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
        DBGrid1->setCurrentIndex(AQRTemp8->index(0, ColOldName));
}

// Re-reads the rows and keeps the current row where it was.
void Tfrmzdsz::reload()
{
    const int row = DBGrid1->currentIndex().row();
    AQRTemp8->setQuery(runQuery(DM->ADOC1(), QStringLiteral("select id, old_name, new_name from zdsz order by id")));
    while (AQRTemp8->canFetchMore())
        AQRTemp8->fetchMore();
    AQRTemp8->setHeaderData(ColOldName, Qt::Horizontal, QStringLiteral("原字段名称"));
    AQRTemp8->setHeaderData(ColNewName, Qt::Horizontal, QStringLiteral("现字段名称"));
    AQRTemp8->setHeaderData(ColOldName, Qt::Horizontal, QVariant(Qt::AlignCenter), Qt::TextAlignmentRole);
    AQRTemp8->setHeaderData(ColNewName, Qt::Horizontal, QVariant(Qt::AlignCenter), Qt::TextAlignmentRole);
    DBGrid1->setColumnHidden(ColId, true);
    DBGrid1->setColumnWidth(ColOldName, 150);
    DBGrid1->setColumnWidth(ColNewName, 150);
    if (row >= 0 && row < AQRTemp8->rowCount())
        DBGrid1->setCurrentIndex(AQRTemp8->index(row, ColOldName));
}

void Tfrmzdsz::ModifyBtnClick()
{
    if (AQRTemp8->rowCount() == 0) {
        Msg::information(QStringLiteral("表格内没有要修改的数据！"));
        return;
    }
    const int row = qMax(0, DBGrid1->currentIndex().row());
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
