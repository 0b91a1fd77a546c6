#include "gui/counter/billform.h"

#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/sql.h"
#include "gui/counter/listwidth.h"
#include "gui/points/standardbox.h"
#include "gui/util/datebox.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/gridlistform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

bool SaleMember::storedValue() const
{
    return hyklx == members::cardkind::StoredValue;
}

namespace
{
// The figures a counter member and a member row have alike; the balance or points is each one's own.
template <typename Member> SaleMember saleMemberOf(const Member &m, Currency zk)
{
    SaleMember s;
    s.hykh = m.hykh;
    s.hyxm = m.hyxm;
    s.hyklx = m.hyklx;
    s.hykjb = m.hykjb;
    s.hyzt = m.hyzt;
    s.xfcs = QString::number(m.xfcs);
    s.ljxf = m.ljxf.toFixed2();
    s.zk = zk;
    return s;
}
} // namespace

SaleMember SaleMemberFromPanel(const CurrentMember &m, Currency zk)
{
    SaleMember s = saleMemberOf(m, zk);
    s.knye_jf = s.storedValue() ? m.knye_cs.toShortest() : m.hyjf.toShortest();
    return s;
}

SaleMember SaleMemberFromRow(const members::MemberRecord &m, Currency zk)
{
    SaleMember s = saleMemberOf(m, zk);
    s.knye_jf = s.storedValue() ? m.knye_cs.toFixed2() : m.hyjf.toShortest();
    return s;
}

QLabel *NewFigureLabel(QWidget *parent, const char *name, const QString &text, const QString &style, int minWidth)
{
    auto *l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setStyleSheet(style);
    l->setMinimumWidth(minWidth);
    return l;
}

QPushButton *NewFormButton(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QGroupBox *NewMemberPanel(QWidget *parent, const QString &title, const QList<MemberField> &fields, int figureWidth)
{
    auto *panel = new QGroupBox(title, parent);
    panel->setObjectName(QStringLiteral("GroupBox1"));
    auto *grid = new QGridLayout(panel);
    for (const MemberField &f : fields) {
        auto *caption = new QLabel(f.caption, panel);
        if (f.captionName)
            caption->setObjectName(QString::fromLatin1(f.captionName));
        grid->addWidget(caption, f.row, f.column * 2, Qt::AlignRight);
        grid->addWidget(NewFigureLabel(panel, f.name, f.text, f.style, figureWidth), f.row, f.column * 2 + 1);
    }
    return panel;
}

QString BalanceOrPointsCaption(bool storedValue)
{
    return storedValue ? QStringLiteral("卡内余额：") : QStringLiteral("会员积分：");
}

QList<MemberField> SaleMemberFields(const SaleMember &member, const QString &nameStyle)
{
    return {
        {0, 0, QStringLiteral("会员卡号："), "Lblhykh", member.hykh},
        {0, 1, QStringLiteral("会员姓名："), "Lblhyname", member.hyxm, nameStyle},
        {0, 2, QStringLiteral("卡的类型："), "Lblhyklx", member.hyklx},
        {0, 3, QStringLiteral("卡的级别："), "Lblhykjb", member.hykjb},
        {1, 0, QStringLiteral("消费次数："), "Lblxfcs", member.xfcs},
        {1, 1, QStringLiteral("累计消费："), "Lblljxf", member.ljxf},
        {1, 2, BalanceOrPointsCaption(member.storedValue()), "Lblknye_jf", member.knye_jf, figurestyle::Bold,
         "Lblzk_cz"},
        {1, 3, QStringLiteral("会员折扣："), "Lblhyzk", member.zk.toShortest()},
    };
}

QList<GridColumn> BillLineColumns(int nameWidth, const QString &pointsCaption, int memoWidth)
{
    return {
        {QStringLiteral("spid"), QStringLiteral("商品编号"), 100, ColumnKind::Text, FooterKind::Label,
         QStringLiteral("明细合计：")},
        {QStringLiteral("spmc"), QStringLiteral("商品名称"), nameWidth},
        {QStringLiteral("dj"), QStringLiteral("单价"), 80, ColumnKind::Money},
        {QStringLiteral("sl"), QStringLiteral("数量"), 60, ColumnKind::Integer, FooterKind::Sum},
        {QStringLiteral("zk"), QStringLiteral("折扣"), 60, ColumnKind::Points},
        {QStringLiteral("zhdj"), QStringLiteral("折后单价"), 80, ColumnKind::Money},
        {QStringLiteral("hjje"), QStringLiteral("合计金额"), 90, ColumnKind::Money, FooterKind::Sum},
        {QStringLiteral("sdjf"), pointsCaption, 80, ColumnKind::Points, FooterKind::Sum},
        {QStringLiteral("mxbz"), QStringLiteral("明细备注"), memoWidth},
    };
}

DBGridEh *NewBillLinesGrid(QWidget *parent, const QList<GridColumn> &columns)
{
    auto *grid = new DBGridEh(parent);
    grid->setObjectName(QStringLiteral("DBGridEh1"));
    grid->setColumns(columns);
    // The last column, the line memo, is not left behind the list's edge on a small screen.
    grid->setMinimumWidth(WidthShowingEveryColumn(grid));
    return grid;
}

BillForm::BillForm(const SaleMember &member, const Texts &texts, QWidget *parent)
    : TForm(parent), m_member(member), m_texts(texts)
{
}

QVBoxLayout *BillForm::addBillGroup(QVBoxLayout *window, const QString &title, const QString &dateCaption)
{
    auto *group = new QGroupBox(title, this);
    group->setObjectName(QStringLiteral("GroupBox2"));
    auto *lines = new QVBoxLayout(group);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(dateCaption, group));
    DTxfrq = NewDatePicker(group, QStringLiteral("DTxfrq"));
    top->addWidget(DTxfrq);
    top->addSpacing(20);
    top->addWidget(new QLabel(QStringLiteral("消费单号："), group));
    Lblxfdh = NewFigureLabel(group, "Lblxfdh", QString(), figurestyle::Red);
    top->addWidget(Lblxfdh);
    top->addStretch(1);
    lines->addLayout(top);
    window->addWidget(group, 1);
    return lines;
}

QHBoxLayout *BillForm::addCodeEntry(QVBoxLayout *group, const QString &searchCaption)
{
    QWidget *parent = group->parentWidget();
    auto *entry = new QHBoxLayout;
    entry->addWidget(new QLabel(QStringLiteral("请输入商品编号/条形码："), parent));
    Edtspid = new QLineEdit(parent);
    Edtspid->setObjectName(QStringLiteral("Edtspid"));
    Edtspid->setMinimumWidth(180);
    LimitToColumn(Edtspid, QStringLiteral("bh"));
    entry->addWidget(Edtspid);
    Btnsearch = NewFormButton(parent, "Btnsearch", searchCaption);
    entry->addWidget(Btnsearch);
    connect(Btnsearch, &QPushButton::clicked, this, &BillForm::BtnsearchClick);
    group->addLayout(entry);
    return entry;
}

void BillForm::addLineButtons(QHBoxLayout *entry)
{
    QWidget *parent = Edtspid->parentWidget();
    QPushButton *Btnedit = NewFormButton(parent, "Btnedit", QStringLiteral("修改明细(&E)"));
    QPushButton *Btndelete = NewFormButton(parent, "Btndelete", QStringLiteral("删除明细(&D)"));
    entry->addWidget(Btnedit);
    entry->addWidget(Btndelete);
    entry->addStretch(1);
    connect(Btnedit, &QPushButton::clicked, this, &BillForm::BtneditClick);
    connect(Btndelete, &QPushButton::clicked, this, &BillForm::BtndeleteClick);
}

void BillForm::addLinesGrid(QVBoxLayout *group, const QString &toolTip, const QList<GridColumn> &columns)
{
    DBGridEh1 = NewBillLinesGrid(group->parentWidget(), columns);
    DBGridEh1->setToolTip(toolTip);
    group->addWidget(DBGridEh1, 1);
    connect(DBGridEh1, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.isValid())
            BtneditClick();
    });
}

void BillForm::addLinesMenu(const QList<MenuItem> &items)
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    for (const MenuItem &item : items) {
        QAction *a = PopupMenu1->addAction(item.caption);
        a->setObjectName(QString::fromLatin1(item.name));
        connect(a, &QAction::triggered, this, item.run);
    }
    DBGridEh1->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(DBGridEh1, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &at) { PopupMenu1->popup(DBGridEh1->viewport()->mapToGlobal(at)); });
}

QComboBox *BillForm::newStandardBox(QWidget *parent)
{
    Edtxfjetojf = new QComboBox(parent);
    Edtxfjetojf->setObjectName(QStringLiteral("Edtxfjetojf"));
    Edtxfjetojf->setEditable(true);
    Edtxfjetojf->setMinimumWidth(110);
    return Edtxfjetojf;
}

QLineEdit *BillForm::newMemoBox(QWidget *parent)
{
    Edtmemo = new QLineEdit(parent);
    Edtmemo->setObjectName(QStringLiteral("Edtmemo"));
    LimitToColumn(Edtmemo, QStringLiteral("bz"));
    return Edtmemo;
}

QLineEdit *BillForm::newAmountBox(QWidget *parent, const char *name)
{
    m_amount = new QLineEdit(parent);
    m_amount->setObjectName(QString::fromLatin1(name));
    m_amount->setAlignment(Qt::AlignRight);
    m_amount->setMinimumWidth(120);
    m_amount->setStyleSheet(QStringLiteral("font-size: 14pt; font-weight: bold; color: red"));
    return m_amount;
}

void BillForm::drawNumber()
{
    Lblxfdh->setText(NextDocumentNumber(DM->ADOC1(), series::Bill, DTxfrq->date()));
    m_key = PendingKey(number(), LoadComputerName());
}

void BillForm::watchDateAndStandard()
{
    connect(DTxfrq, &QDateEdit::dateChanged, this, &BillForm::DTxfrqChange);
    connect(Edtxfjetojf, &QComboBox::currentTextChanged, this, &BillForm::EdtxfjetojfChange);
}

QString BillForm::number() const
{
    return Lblxfdh->text();
}

QString BillForm::standardText() const
{
    return Edtxfjetojf->currentText().trimmed();
}

void BillForm::FormShow()
{
    Edtspid->setFocus();
}

void BillForm::reloadLines(qint64 currentId)
{
    ShowPendingLines(DBGridEh1, m_key, currentId);
}

void BillForm::linesChanged(qint64 currentId)
{
    try {
        m_amount->setText(PendingTotal(DM->ADOC1(), m_key).toFixed2());
        reloadLines(currentId);
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

PendingLinesBoxes BillForm::lineBoxes() const
{
    return {DBGridEh1, Edtspid, m_amount, Lblxfdh};
}

void BillForm::EdtspidEnter()
{
    const QString code = Edtspid->text().trimmed();
    if (code.isEmpty()) {
        pastTheCodes()->setFocus();
        return;
    }
    try {
        const AddLineResult added = addLineByCode(code);
        if (added.refusal) {
            ShowRefusal(*added.refusal);
            // Too many for the stock: the code stays for a look; otherwise it goes.
            if (added.refusal->icon != RefusalIcon::Warning)
                Edtspid->clear();
            Edtspid->setFocus();
            return;
        }
        m_amount->setText(added.billTotal.toFixed2());
        reloadLines(added.id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Edtspid->clear();
    Edtspid->setFocus();
}

void BillForm::BtneditClick()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0 || DBGridEh1->currentRow() < 0) {
        Msg::information(m_texts.nothingToEdit);
        return;
    }
    try {
        editLine(DBGridEh1->currentRecord());
    } catch (const std::exception &e) {
        Msg::showException(e);
    }
}

void BillForm::BtndeleteClick()
{
    DeleteCurrentPendingLine(lineBoxes(), m_key, m_texts.lines);
}

void BillForm::DeleteAllClick()
{
    DeleteAllPendingLines(lineBoxes(), m_key, m_texts.lines);
}

void BillForm::DTxfrqChange()
{
    m_key = RenumberPendingLines(lineBoxes(), m_key, DTxfrq->date());
}

void BillForm::EdtxfjetojfChange()
{
    RestandardShownLines(lineBoxes(), m_key, Edtxfjetojf, [this] { return restandardLines(); });
}

bool BillForm::readyToSave()
{
    if (!DBGridEh1->isOpen() || DBGridEh1->rowCount() == 0) {
        Msg::information(m_texts.nothingToSave);
        Btnsearch->setFocus();
        return false;
    }
    // A save started while a box still holds a refused text goes no further.
    return points::CheckPointsStandardBox(Edtxfjetojf) && CheckInput(m_amount);
}

void BillForm::dropWorkstationLines()
{
    try {
        // Only this workstation's pending lines; other workstations' bills stay.
        ClearWorkstationLines(DM->ADOC1(), LoadComputerName());
    } catch (const std::exception &e) {
        qCWarning(lcCounter) << "pending lines not cleared:" << e.what();
    }
}

void BillForm::done(int result)
{
    dropWorkstationLines();
    TForm::done(result);
}

} // namespace zv::counter
