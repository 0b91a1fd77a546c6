/*
 * Shows the stored base settings on a paged form and writes them back in two separate groups.
 * FormShow() fills the boxes from one ReadBaseSet(); BtnXiaoPiao_SaveClick() saves the receipt and
 * drawer group, BitBtn3Click() the other. The drawer test shares readBaud() with the first save.
 * The event filter puts a number into a numeric box that is left empty. Both exit buttons go
 * through reject() to done(), where com_rest() runs before the dialog ends.
 */
#include "gui/app/systemset.h"

#include "core/util/comport.h"
#include "core/util/drawer.h"
#include "core/util/settings.h"
#include "core/util/texts.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/receiptprint.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include "ui_systemset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace zv
{
namespace
{

// Whole-number boxes take digits only, also when text is pasted; nine digits
// keep every value inside an int.
void acceptWholeNumbers(QLineEdit *e)
{
    // The pattern also matches an empty text, so a box can be left empty; the three Exit methods
    // deal with that. The validator is a child of the box and is deleted with it.
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), e));
    e->setMaxLength(9);
}

} // namespace

Tfrmsystemset::Tfrmsystemset(QWidget *parent) : TForm(parent), m_ui(std::make_unique<Ui::Tfrmsystemset>())
{
    m_ui->setupUi(this);
    m_ui->Cmbkzf->addItems(DrawerCommandPresets());
    // lineEdit() is null unless the combo is editable, so Cmbkzf has to stay editable in the form.
    LimitToColumn(m_ui->Cmbkzf->lineEdit(), QStringLiteral("kzf"));
    LimitToColumn(m_ui->Edtsh, QStringLiteral("printtitle"));
    LimitToColumn(m_ui->Edtdh_1, QStringLiteral("printend1"));
    LimitToColumn(m_ui->Edtdh_2, QStringLiteral("printend2"));
    LimitToColumn(m_ui->Edtsoftname, QStringLiteral("softname"));

    for (QLineEdit *e : {m_ui->spid_len_Edt, m_ui->hyid_len_Edt, m_ui->Edtrz_num}) {
        acceptWholeNumbers(e);
        e->installEventFilter(this);
    }

    connect(m_ui->BtnXiaoPiao_Save, &QPushButton::clicked, this, &Tfrmsystemset::BtnXiaoPiao_SaveClick);
    connect(m_ui->BitBtn3, &QPushButton::clicked, this, &Tfrmsystemset::BitBtn3Click);
    connect(m_ui->BtnTestqx, &QPushButton::clicked, this, &Tfrmsystemset::BtnTestqxClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &Tfrmsystemset::BtnExitClick);
    connect(m_ui->BitBtn4, &QPushButton::clicked, this, &Tfrmsystemset::BitBtn4Click);
}

Tfrmsystemset::~Tfrmsystemset() = default;

bool Tfrmsystemset::eventFilter(QObject *watched, QEvent *event)
{
    // Switching to another window or opening a box's context menu is not leaving the box.
    const auto leaves = [event] {
        // The cast holds for focus events alone, so the type test in the condition below must stay
        // in front of leaves().
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        return reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason;
    };
    if (event->type() == QEvent::FocusOut && leaves()) {
        if (watched == m_ui->spid_len_Edt)
            spid_len_EdtExit();
        else if (watched == m_ui->hyid_len_Edt)
            hyid_len_EdtExit();
        else if (watched == m_ui->Edtrz_num)
            Edtrz_numExit();
    }
    // The event still goes on, as the box has its own work to do when it loses the focus.
    return QDialog::eventFilter(watched, event);
}

void Tfrmsystemset::spid_len_EdtExit()
{
    // Fills in the smallest length BitBtn3Click() accepts; a typed 0 is left alone here and
    // refused there.
    if (m_ui->spid_len_Edt->text().trimmed().isEmpty())
        m_ui->spid_len_Edt->setText(QStringLiteral("1"));
}

void Tfrmsystemset::hyid_len_EdtExit()
{
    if (m_ui->hyid_len_Edt->text().trimmed().isEmpty())
        m_ui->hyid_len_Edt->setText(QStringLiteral("1"));
}

void Tfrmsystemset::Edtrz_numExit()
{
    // Zero is a valid value here, unlike in the two length boxes.
    if (m_ui->Edtrz_num->text().trimmed().isEmpty())
        m_ui->Edtrz_num->setText(QStringLiteral("0"));
}

void Tfrmsystemset::FormShow()
{
    m_ui->PageControl1->setCurrentIndex(0);
    BaseSet s;
    try {
        s = ReadBaseSet(DM->ADOC1());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    // An index is used only when the list has it: with 6 entries, 5 is kept, while 6 or -1 selects
    // the first entry.
    m_ui->Cmbdk->setCurrentIndex(s.dk >= 0 && s.dk < m_ui->Cmbdk->count() ? s.dk : 0);
    m_ui->Cmbbtl->setCurrentText(QString::number(s.btl));
    m_ui->Cmbkzf->setCurrentText(s.kzf);
    m_ui->Edtsh->setText(s.printtitle);
    m_ui->Edtdh_1->setText(s.printend1);
    m_ui->Edtdh_2->setText(s.printend2);
    // Only 1 selects the second entry; another stored number, such as 2, falls back to the first.
    m_ui->Cmbprinttype->setCurrentIndex(s.printtype == 1 ? 1 : 0);
    m_ui->CheckBox2->setChecked(s.isprintxiaopiao);
    m_ui->CheckBox1->setChecked(s.ismoneybox);

    m_ui->Edtsoftname->setText(s.softname);
    m_ui->spid_len_Edt->setText(QString::number(s.spid_length));
    m_ui->hyid_len_Edt->setText(QString::number(s.hyid_length));
    m_ui->Chkxfjz_select->setChecked(s.hyxf_money_select);
    m_ui->ChkIsZdsj->setChecked(s.DownZdsj);
    m_ui->ChkRz_Alert->setChecked(s.rz_alert);
    m_ui->Edtrz_num->setText(QString::number(s.rz_alert_num));
    m_ui->Chkmrtx_alert->setChecked(s.mrsjtx_alert);
}

bool Tfrmsystemset::readBaud(int &baud)
{
    bool ok = false;
    const QString baudText = BoxText(m_ui->Cmbbtl);
    // For text that is no int, such as "96x", toInt() leaves 0 in baud and clears ok. The message
    // is shown before false is returned, so callers just stop.
    baud = baudText.toInt(&ok);
    if (!ok) {
        Msg::error(QStringLiteral("“%1”不是有效的整数值。").arg(baudText), QStringLiteral("错误"));
        m_ui->Cmbbtl->setFocus();
    }
    return ok;
}

void Tfrmsystemset::BtnXiaoPiao_SaveClick()
{
    int baud = 0;
    if (!readBaud(baud))
        return;
    try {
        // Names the columns of this group only. The baud rate was checked above, so a bad one
        // stops the save before anything is written.
        WriteBaseSet(DM->ADOC1(), {{"dk", m_ui->Cmbdk->currentIndex()},
                                   {"btl", baud},
                                   {"kzf", BoxText(m_ui->Cmbkzf)},
                                   {"printtype", m_ui->Cmbprinttype->currentIndex()},
                                   {"ismoneybox", m_ui->CheckBox1->isChecked()},
                                   {"isprintxiaopiao", m_ui->CheckBox2->isChecked()},
                                   {"printtitle", BoxText(m_ui->Edtsh)},
                                   {"printend1", BoxText(m_ui->Edtdh_1)},
                                   {"printend2", BoxText(m_ui->Edtdh_2)}});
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
        {m_ui->spid_len_Edt, QStringLiteral("商品编号位数不能为零！"), QStringLiteral("商品编号位数最多只能为10位！")},
        {m_ui->hyid_len_Edt, QStringLiteral("会员卡号位数不能为零！"), QStringLiteral("会员卡号位数最多只能为10位！")},
    };
    int lengths[2] = {0, 0};
    for (int i = 0; i < 2; ++i) {
        // toInt() makes 0 of "0" and of "000", which get the zero message; 12 gets the other one,
        // and 1 to 10 pass.
        const int n = checks[i].edit->text().trimmed().toInt();
        const QString *refusal = n == 0 ? &checks[i].zero : n > 10 ? &checks[i].tooMany : nullptr;
        // The first refused box ends the save, so nothing is written unless both lengths passed.
        if (refusal) {
            Msg::information(*refusal, texts::CaptionRemind);
            checks[i].edit->setFocus();
            return;
        }
        lengths[i] = n;
    }
    try {
        WriteBaseSet(DM->ADOC1(), {{"softname", BoxText(m_ui->Edtsoftname)},
                                   {"spid_length", lengths[0]},
                                   {"hyid_length", lengths[1]},
                                   {"hyxf_money_select", m_ui->Chkxfjz_select->isChecked()},
                                   {"DownZdsj", m_ui->ChkIsZdsj->isChecked()},
                                   {"mrsjtx_alert", m_ui->Chkmrtx_alert->isChecked()},
                                   {"rz_alert", m_ui->ChkRz_Alert->isChecked()},
                                   {"rz_alert_num", m_ui->Edtrz_num->text().trimmed().toInt()}});
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    Msg::information(QStringLiteral("其它参数保存成功！"), texts::CaptionHint);
    // Sent only after a successful write, since softname is among the values just stored.
    Q_EMIT captionChanged();
}

void Tfrmsystemset::BtnTestqxClick()
{
    // The values on screen, saved or not.
    const int dk = m_ui->Cmbdk->currentIndex();
    const QString port = m_ui->Cmbdk->currentText();
    int baud = 0;
    // Below index 4 the baud box is neither read nor checked and 0 is passed on; from 4 on a bad
    // rate ends the test, its message already shown.
    if (dk >= 4 && !readBaud(baud))
        return;
    const DrawerKick kick = KickCashDrawer(dk, baud, BoxText(m_ui->Cmbkzf));
    if (kick.sent) {
        // A command sent over a port that is not serial gives no message on success.
        if (kick.serial)
            Msg::information(DrawerSentText(), texts::CaptionRemind);
        return;
    }
    Msg::warning(DrawerPortFailureText(port), texts::CaptionRemind);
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
    // In QDialog both accept() and reject() end in done(), so com_rest() runs on either way out,
    // before the dialog is hidden.
    FormClose();
    QDialog::done(r);
}

} // namespace zv
