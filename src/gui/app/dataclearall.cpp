#include "app/dataclearall.h"
#include "util/progressrun.h"

#include "app/autobackup.h"
#include "app/maintenance.h"
#include "util/clock.h"
#include "util/msgbox.h"
#include "util/share.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv
{
namespace
{

struct BoxInfo {
    const char *name;
    const char *caption;
};

// In the order the steps run (ClearItem); the first eight carry a range.
constexpr BoxInfo Boxes[ClearItemCount] = {
    {"Chkhyjfdh", "清除会员积分兑换数据"},   {"Chkhyjfchange", "清除会员积分变化数据"},
    {"Chkhyxf", "清除会员消费数据"},         {"Chkhycz", "清除会员充值记录      "},
    {"Chkshouzhi", "清除收支金额数据"},      {"Chkcgrk", "清除采购入库数据 "},
    {"Chkcgth", "清除采购退货数据"},         {"Chksystemrz", "清除系统日志数据"},
    {"Chkdhspinfo", "清除兑换商品资料数据"}, {"Chkhyxxinfo", "清除会员资料数据"},
    {"Chkghsinfo", "清除供货商资料数据"},    {"Chkspzlinfo", "清除商品资料数据"},
    {"Chkhyfzinfo", "清除会员分组信息数据"}, {"Chksjtxinfo", "清除事件提醒信息数据"},
    {"Chkhyjbinfo", "清除会员级别信息数据"}, {"Chksplbinfo", "清除商品类别信息数据"},
};

} // namespace

Tfrmdataclearall::Tfrmdataclearall(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmdataclearall"));
    setWindowTitle(QStringLiteral("数据初始化"));

    for (int i = 0; i < ClearItemCount; ++i) {
        auto *box = new QCheckBox(QString::fromUtf8(Boxes[i].caption), this);
        box->setObjectName(QString::fromLatin1(Boxes[i].name));
        m_boxes[static_cast<size_t>(i)] = box;
    }

    auto *dated = new QGridLayout;
    for (int i = 0; i < DatedClearItemCount; ++i) {
        auto picker = [this](const QString &name) {
            auto *d = new QDateEdit(this);
            d->setObjectName(name);
            d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
            d->setCalendarPopup(true);
            return d;
        };
        const auto k = static_cast<size_t>(i);
        m_from[k] = picker(QStringLiteral("DateFrom%1").arg(i + 1));
        m_to[k] = picker(QStringLiteral("DateTo%1").arg(i + 1));
        dated->addWidget(m_boxes[k], i, 0);
        dated->addWidget(new QLabel(QStringLiteral("从："), this), i, 1);
        dated->addWidget(m_from[k], i, 2);
        dated->addWidget(new QLabel(QStringLiteral("到"), this), i, 3);
        dated->addWidget(m_to[k], i, 4);
    }

    // The whole-table boxes stand in two columns.
    auto *whole = new QGridLayout;
    const ClearItem left[] = {ClearItem::Gifts, ClearItem::Suppliers, ClearItem::MemberGroups, ClearItem::MemberLevels};
    const ClearItem right[] = {ClearItem::Members, ClearItem::Goods, ClearItem::Reminders, ClearItem::GoodsCategories};
    for (int row = 0; row < 4; ++row) {
        whole->addWidget(m_boxes[static_cast<size_t>(left[row])], row, 0);
        whole->addWidget(m_boxes[static_cast<size_t>(right[row])], row, 1);
    }

    auto *note = new QLabel(QStringLiteral("提示：数据清除前，最好在服务器端备份一下数据，以免误删数据！"), this);
    note->setObjectName(QStringLiteral("Label1"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);

    BitBtn3 = new QPushButton(QStringLiteral("反选(&S)"), this);
    BitBtn3->setObjectName(QStringLiteral("BitBtn3"));
    BitBtn1 = new QPushButton(QStringLiteral("数据清除(&C)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("取消退出(&X)"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(BitBtn3);
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(dated);
    layout->addLayout(whole);
    layout->addWidget(note);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);

    connect(BitBtn3, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn3Click);
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrmdataclearall::BitBtn2Click);
}

void Tfrmdataclearall::FormShow()
{
    const QDate today = Clock::today();
    for (int i = 0; i < DatedClearItemCount; ++i) {
        m_from[static_cast<size_t>(i)]->setDate(today.addDays(-30));
        m_to[static_cast<size_t>(i)]->setDate(today);
    }
}

void Tfrmdataclearall::BitBtn3Click()
{
    for (QCheckBox *box : m_boxes)
        box->setChecked(!box->isChecked());
}

void Tfrmdataclearall::BitBtn2Click()
{
    reject();
}

void Tfrmdataclearall::BitBtn1Click()
{
    if (Msg::question(QStringLiteral("确实要将上述选定的数据清除吗？")) != Msg::Button::Yes)
        return;

    DataClearRequest request;
    for (int i = 0; i < ClearItemCount; ++i)
        request.ticked[static_cast<size_t>(i)] = m_boxes[static_cast<size_t>(i)]->isChecked();
    for (int i = 0; i < DatedClearItemCount; ++i) {
        const auto k = static_cast<size_t>(i);
        request.ranges[k] = {m_from[k]->date(), m_to[k]->date()};
    }

    AutomaticBackupPause pause;
    try {
        // Only the bar is repainted: no other handler may run inside the transaction.
        RunWithProgress(ProgressBar1, {}, ProgressRefresh::BarOnly, [&](const auto &progress) {
            ClearSelectedData(DM->ADOC1(), request, share::CurrentOperator, progress);
        });
    } catch (const DataClearStepFailed &e) {
        Msg::error(e.text());
        return;
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("数据清除成功！"));
    accept();
}

} // namespace zv
