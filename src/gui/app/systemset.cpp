#include "app/systemset.h"

#include "util/comport.h"
#include "util/drawer.h"
#include "util/msgbox.h"
#include "util/receiptprint.h"
#include "util/settings.h"
#include "util/share.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv
{
namespace
{

const QString CaptionRemind = QStringLiteral("提醒");

// Never a null QString: the driver would bind NULL into NOT NULL text columns.
QString text(const QLineEdit *e)
{
    const QString t = e->text().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

QString text(const QComboBox *c)
{
    const QString t = c->currentText().trimmed();
    return t.isNull() ? QStringLiteral("") : t;
}

template <typename W> W *named(QWidget *parent, const char *name)
{
    auto *w = new W(parent);
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

QPushButton *button(QWidget *parent, const char *name, const QString &caption)
{
    auto *b = named<QPushButton>(parent, name);
    b->setText(caption);
    b->setAutoDefault(false);
    return b;
}

QCheckBox *tick(QWidget *parent, const char *name, const QString &caption)
{
    auto *c = named<QCheckBox>(parent, name);
    c->setText(caption);
    return c;
}

// Whole-number boxes take digits only, also when text is pasted; nine digits
// keep every value inside an int.
QLineEdit *wholeNumberEdit(QWidget *parent, const char *name, const QString &designText)
{
    auto *e = named<QLineEdit>(parent, name);
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMaxLength(9);
    e->setText(designText);
    return e;
}

} // namespace

Tfrmsystemset::Tfrmsystemset(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmsystemset"));
    setWindowTitle(QStringLiteral("系统参数设置"));

    PageControl1 = named<QTabWidget>(this, "PageControl1");

    // ---- receipt printing and cash drawer ----
    auto *tab1 = named<QWidget>(PageControl1, "TabSheet1");
    auto *drawerBox = named<QGroupBox>(tab1, "GroupBox1");
    drawerBox->setTitle(QStringLiteral("钱箱设置"));
    Cmbdk = named<QComboBox>(drawerBox, "Cmbdk");
    Cmbdk->addItems({QStringLiteral("LPT1"), QStringLiteral("LPT2"), QStringLiteral("LPT3"), QStringLiteral("LPT4"),
                     QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
    Cmbbtl = named<QComboBox>(drawerBox, "Cmbbtl");
    Cmbbtl->setEditable(true);
    Cmbbtl->setInsertPolicy(QComboBox::NoInsert);
    Cmbbtl->addItems({QStringLiteral("300"), QStringLiteral("600"), QStringLiteral("1200"), QStringLiteral("1800"),
                      QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"), QStringLiteral("19200")});
    Cmbkzf = named<QComboBox>(drawerBox, "Cmbkzf");
    Cmbkzf->setEditable(true);
    Cmbkzf->setInsertPolicy(QComboBox::NoInsert);
    Cmbkzf->addItems(DrawerCommandPresets());
    BtnTestqx = button(drawerBox, "BtnTestqx", QStringLiteral("测试钱箱"));
    auto *drawerForm = new QFormLayout(drawerBox);
    drawerForm->addRow(QStringLiteral("端  口："), Cmbdk);
    drawerForm->addRow(QStringLiteral("波特率："), Cmbbtl);
    drawerForm->addRow(QStringLiteral("控制符："), Cmbkzf);
    drawerForm->addRow(QString(), BtnTestqx);

    auto *textBox = named<QGroupBox>(tab1, "GroupBox2");
    textBox->setTitle(QStringLiteral("小票内容设置"));
    Edtsh = named<QLineEdit>(textBox, "Edtsh");
    Edtdh_1 = named<QLineEdit>(textBox, "Edtdh_1");
    Edtdh_2 = named<QLineEdit>(textBox, "Edtdh_2");
    auto *textForm = new QFormLayout(textBox);
    textForm->addRow(QStringLiteral("首行文字："), Edtsh);
    textForm->addRow(QStringLiteral("结束行一："), Edtdh_1);
    textForm->addRow(QStringLiteral("结束行二："), Edtdh_2);

    auto *otherBox = named<QGroupBox>(tab1, "GroupBox3");
    otherBox->setTitle(QStringLiteral("其它选项"));
    Cmbprinttype = named<QComboBox>(otherBox, "Cmbprinttype");
    Cmbprinttype->addItems({QStringLiteral("POS小票打印机"), QStringLiteral("普通打印机")});
    CheckBox2 = tick(otherBox, "CheckBox2", QStringLiteral("是否打印小票"));
    CheckBox1 = tick(otherBox, "CheckBox1", QStringLiteral("小票打印后自动开启钱箱"));
    auto *otherForm = new QFormLayout(otherBox);
    otherForm->addRow(QStringLiteral("打印方式："), Cmbprinttype);
    otherForm->addRow(CheckBox2);
    otherForm->addRow(CheckBox1);

    BtnXiaoPiao_Save = button(tab1, "BtnXiaoPiao_Save", QStringLiteral("保存"));
    BtnExit = button(tab1, "BtnExit", QStringLiteral("退出"));
    auto *buttons1 = new QHBoxLayout;
    buttons1->addStretch();
    buttons1->addWidget(BtnXiaoPiao_Save);
    buttons1->addWidget(BtnExit);
    auto *tab1Layout = new QVBoxLayout(tab1);
    tab1Layout->addWidget(drawerBox);
    tab1Layout->addWidget(textBox);
    tab1Layout->addWidget(otherBox);
    tab1Layout->addLayout(buttons1);
    PageControl1->addTab(tab1, QStringLiteral("小票打印及钱箱设置"));

    // ---- other parameters ----
    auto *tab2 = named<QWidget>(PageControl1, "TabSheet2");
    Edtsoftname = named<QLineEdit>(tab2, "Edtsoftname");
    spid_len_Edt = wholeNumberEdit(tab2, "spid_len_Edt", QStringLiteral("1"));
    hyid_len_Edt = wholeNumberEdit(tab2, "hyid_len_Edt", QStringLiteral("1"));
    Chkxfjz_select = tick(tab2, "Chkxfjz_select", QStringLiteral("会员消费结账时选择支付方式"));
    ChkIsZdsj = tick(tab2, "ChkIsZdsj", QStringLiteral("商品消费时，不能低于其最低售价"));
    ChkRz_Alert = tick(tab2, "ChkRz_Alert", QStringLiteral("当系统日志中的记录数超过"));
    Edtrz_num = wholeNumberEdit(tab2, "Edtrz_num", QStringLiteral("0"));
    Chkmrtx_alert = tick(tab2, "Chkmrtx_alert", QStringLiteral("软件启动时显示每日提醒"));
    BitBtn3 = button(tab2, "BitBtn3", QStringLiteral("保存"));
    BitBtn4 = button(tab2, "BitBtn4", QStringLiteral("退出"));
    auto *tab2Form = new QFormLayout;
    tab2Form->addRow(QStringLiteral("软件名称设置："), Edtsoftname);
    tab2Form->addRow(QStringLiteral("自动生成的商品编号位数："), spid_len_Edt);
    tab2Form->addRow(QStringLiteral("自动生成的会员卡号位数："), hyid_len_Edt);
    tab2Form->addRow(Chkxfjz_select);
    tab2Form->addRow(ChkIsZdsj);
    auto *logRow = new QHBoxLayout;
    logRow->addWidget(ChkRz_Alert);
    logRow->addWidget(Edtrz_num);
    logRow->addWidget(new QLabel(QStringLiteral("条时，软件启动时提醒"), tab2));
    logRow->addStretch();
    tab2Form->addRow(logRow);
    tab2Form->addRow(Chkmrtx_alert);
    auto *buttons2 = new QHBoxLayout;
    buttons2->addStretch();
    buttons2->addWidget(BitBtn3);
    buttons2->addWidget(BitBtn4);
    auto *tab2Layout = new QVBoxLayout(tab2);
    tab2Layout->addLayout(tab2Form);
    tab2Layout->addStretch();
    tab2Layout->addLayout(buttons2);
    PageControl1->addTab(tab2, QStringLiteral("其它参数设置"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl1);

    for (QLineEdit *e : {spid_len_Edt, hyid_len_Edt, Edtrz_num})
        e->installEventFilter(this);

    connect(BtnXiaoPiao_Save, &QPushButton::clicked, this, &Tfrmsystemset::BtnXiaoPiao_SaveClick);
    connect(BitBtn3, &QPushButton::clicked, this, &Tfrmsystemset::BitBtn3Click);
    connect(BtnTestqx, &QPushButton::clicked, this, &Tfrmsystemset::BtnTestqxClick);
    connect(BtnExit, &QPushButton::clicked, this, &Tfrmsystemset::BtnExitClick);
    connect(BitBtn4, &QPushButton::clicked, this, &Tfrmsystemset::BitBtn4Click);
}

bool Tfrmsystemset::eventFilter(QObject *watched, QEvent *event)
{
    // Switching to another window or opening a box's context menu is not leaving the box.
    const auto leaves = [event] {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && leaves()) {
        if (watched == spid_len_Edt)
            spid_len_EdtExit();
        else if (watched == hyid_len_Edt)
            hyid_len_EdtExit();
        else if (watched == Edtrz_num)
            Edtrz_numExit();
    }
    return QDialog::eventFilter(watched, event);
}

void Tfrmsystemset::spid_len_EdtExit()
{
    if (spid_len_Edt->text().trimmed().isEmpty())
        spid_len_Edt->setText(QStringLiteral("1"));
}

void Tfrmsystemset::hyid_len_EdtExit()
{
    if (hyid_len_Edt->text().trimmed().isEmpty())
        hyid_len_Edt->setText(QStringLiteral("1"));
}

void Tfrmsystemset::Edtrz_numExit()
{
    if (Edtrz_num->text().trimmed().isEmpty())
        Edtrz_num->setText(QStringLiteral("0"));
}

void Tfrmsystemset::FormShow()
{
    PageControl1->setCurrentIndex(0);
    BaseSet s;
    try {
        s = ReadBaseSet(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Cmbdk->setCurrentIndex(s.dk >= 0 && s.dk < Cmbdk->count() ? s.dk : 0);
    Cmbbtl->setCurrentText(QString::number(s.btl));
    Cmbkzf->setCurrentText(s.kzf);
    Edtsh->setText(s.printtitle);
    Edtdh_1->setText(s.printend1);
    Edtdh_2->setText(s.printend2);
    Cmbprinttype->setCurrentIndex(s.printtype == 1 ? 1 : 0);
    CheckBox2->setChecked(s.isprintxiaopiao);
    CheckBox1->setChecked(s.ismoneybox);

    Edtsoftname->setText(s.softname);
    spid_len_Edt->setText(QString::number(s.spid_length));
    hyid_len_Edt->setText(QString::number(s.hyid_length));
    Chkxfjz_select->setChecked(s.hyxf_money_select);
    ChkIsZdsj->setChecked(s.DownZdsj);
    ChkRz_Alert->setChecked(s.rz_alert);
    Edtrz_num->setText(QString::number(s.rz_alert_num));
    Chkmrtx_alert->setChecked(s.mrsjtx_alert);
}

bool Tfrmsystemset::readBaud(int &baud)
{
    bool ok = false;
    const QString baudText = text(Cmbbtl);
    baud = baudText.toInt(&ok);
    if (!ok) {
        Msg::error(QStringLiteral("“%1”不是有效的整数值。").arg(baudText), QStringLiteral("错误"));
        Cmbbtl->setFocus();
    }
    return ok;
}

void Tfrmsystemset::BtnXiaoPiao_SaveClick()
{
    int baud = 0;
    if (!readBaud(baud))
        return;
    try {
        WriteBaseSet(DM->ADOC1(), {{"dk", Cmbdk->currentIndex()},
                                   {"btl", baud},
                                   {"kzf", text(Cmbkzf)},
                                   {"printtype", Cmbprinttype->currentIndex()},
                                   {"ismoneybox", CheckBox1->isChecked()},
                                   {"isprintxiaopiao", CheckBox2->isChecked()},
                                   {"printtitle", text(Edtsh)},
                                   {"printend1", text(Edtdh_1)},
                                   {"printend2", text(Edtdh_2)}});
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("小票钱箱参数保存成功！"), QStringLiteral("成功"));
}

void Tfrmsystemset::BitBtn3Click()
{
    // A click on the button leaves the box first, which completes an empty one.
    spid_len_EdtExit();
    hyid_len_EdtExit();
    Edtrz_numExit();

    struct Check {
        QLineEdit *edit;
        QString zero;
        QString tooMany;
    };
    const Check checks[] = {
        {spid_len_Edt, QStringLiteral("商品编号位数不能为零！"), QStringLiteral("商品编号位数最多只能为10位！")},
        {hyid_len_Edt, QStringLiteral("会员卡号位数不能为零！"), QStringLiteral("会员卡号位数最多只能为10位！")},
    };
    int lengths[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        const int n = checks[i].edit->text().trimmed().toInt();
        const QString *refusal = n == 0 ? &checks[i].zero : n > 10 ? &checks[i].tooMany : nullptr;
        if (refusal) {
            Msg::information(*refusal, CaptionRemind);
            checks[i].edit->setFocus();
            return;
        }
        lengths[i] = n;
    }
    try {
        WriteBaseSet(DM->ADOC1(), {{"softname", text(Edtsoftname)},
                                   {"spid_length", lengths[0]},
                                   {"hyid_length", lengths[1]},
                                   {"hyxf_money_select", Chkxfjz_select->isChecked()},
                                   {"DownZdsj", ChkIsZdsj->isChecked()},
                                   {"mrsjtx_alert", Chkmrtx_alert->isChecked()},
                                   {"rz_alert", ChkRz_Alert->isChecked()},
                                   {"rz_alert_num", Edtrz_num->text().trimmed().toInt()}});
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("其它参数保存成功！"), QStringLiteral("提示"));
    Q_EMIT captionChanged();
}

void Tfrmsystemset::BtnTestqxClick()
{
    // The values on screen, saved or not.
    const int dk = Cmbdk->currentIndex();
    const QString port = Cmbdk->currentText();
    int baud = 0;
    if (dk >= 4 && !readBaud(baud))
        return;
    const DrawerKick kick = KickCashDrawer(dk, baud, text(Cmbkzf));
    if (kick.sent) {
        if (kick.serial)
            Msg::information(DrawerSentText(), CaptionRemind);
        return;
    }
    Msg::warning(DrawerPortFailureText(port), CaptionRemind);
}

void Tfrmsystemset::BtnExitClick()
{
    reject();
}

void Tfrmsystemset::BitBtn4Click()
{
    reject();
}

void Tfrmsystemset::FormClose()
{
    com_rest();
}

void Tfrmsystemset::done(int r)
{
    FormClose();
    QDialog::done(r);
}

} // namespace zv
