/*
 * Edits one pending line in a dialog whose number boxes depend on each other. Leaving a number box
 * goes through leave(), which asks exitField() for a refusal or for the full set of values and
 * writes those back to the boxes. The OK button checks the box still in focus, passes all the
 * texts to saveLine(), has the host refresh its list and then closes. exitField() and saveLine()
 * are virtual, so a derived editor can change the rules and keep this flow.
 */
#include "gui/counter/hyxf_edit.h"

#include "core/util/settings.h"
#include "core/util/sql.h"
#include "gui/counter/pendinglinesform.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"
#include "gui/util/textlimit.h"

#include <QApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

Tfrmhyxf_edit::Tfrmhyxf_edit(PendingLinesForm &host, const QSqlRecord &line, QWidget *parent)
    : TForm(parent), m_host(host), m_id(line.value(QStringLiteral("id")).toLongLong())
{
    setObjectName(QStringLiteral("frmhyxf_edit"));
    setWindowTitle(QStringLiteral("修改消费明细信息"));
    const QString spid = line.value(QStringLiteral("spid")).toString();
    // When no goods record is found, the labels show the empty defaults and the line can still be
    // edited.
    const EditorGoods goods = LoadEditorGoods(DM->ADOC1(), spid).value_or(EditorGoods{});
    m_zdsj = goods.zdsj;

    auto *layout = new QVBoxLayout(this);
    auto *group = new QGroupBox(QStringLiteral("明细商品信息"), this);
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *g = new QGridLayout(group);
    int row = 0;
    // Both helpers capture row by reference, so each ++row below moves the next controls down a
    // line. col counts caption and box pairs: 0 uses grid columns 0 and 1, and 1 uses columns 2
    // and 3.
    const auto label = [&](const QString &caption, const char *name, const QString &text, int col) {
        g->addWidget(new QLabel(caption, group), row, col * 2, Qt::AlignRight);
        auto *l = new QLabel(text, group);
        l->setObjectName(QString::fromLatin1(name));
        l->setStyleSheet(QStringLiteral("color: blue"));
        g->addWidget(l, row, col * 2 + 1);
        return l;
    };
    const auto edit = [&](const QString &caption, const char *name, const QString &text, int col) {
        g->addWidget(new QLabel(caption, group), row, col * 2, Qt::AlignRight);
        auto *e = new QLineEdit(text, group);
        e->setObjectName(QString::fromLatin1(name));
        g->addWidget(e, row, col * 2 + 1);
        return e;
    };
    Lblspid = label(QStringLiteral("商品编号："), "Lblspid", spid, 0);
    label(QStringLiteral("商品名称："), "Lblspmc", line.value(QStringLiteral("spmc")).toString(), 1);
    ++row;
    label(QStringLiteral("条形码："), "Lblbarcode", goods.sptm, 0);
    label(QStringLiteral("商品规格："), "Lblspgg", goods.spgg, 1);
    ++row;
    label(QStringLiteral("库存数量："), "Lblkcsl", QString::number(goods.kcsl), 0);
    Lblzdsj = label(QStringLiteral("最低售价："), "Lblzdsj", m_zdsj.toFixed2(), 1);
    // label() returns just the value label, so the caption beside it is fetched from the grid for
    // hideLowestPrice(). The pair was placed with col 1, which puts the caption in column 2, and
    // this must run before row moves on.
    LabelZdsj = qobject_cast<QLabel *>(g->itemAtPosition(row, 2)->widget());
    ++row;
    // The old price and discount are plain labels, so they stay readable for comparison while the
    // boxes below change.
    label(QStringLiteral("原单价："), "Lblydj", Currency::fromDb(line.value(QStringLiteral("dj"))).toFixed2(), 0);
    label(QStringLiteral("原折扣："), "Lblyzk", Currency::fromDb(line.value(QStringLiteral("zk"))).toShortest(), 1);
    ++row;
    Edtxdj =
        edit(QStringLiteral("现单价："), "Edtxdj", Currency::fromDb(line.value(QStringLiteral("dj"))).toShortest(), 0);
    Edtsl = edit(QStringLiteral("数量："), "Edtsl", line.value(QStringLiteral("sl")).toString(), 1);
    ++row;
    Edtxzk =
        edit(QStringLiteral("现折扣："), "Edtxzk", Currency::fromDb(line.value(QStringLiteral("zk"))).toShortest(), 0);
    Edtxzk->setToolTip(QStringLiteral("折扣为1即不打折，打9折为0.9"));
    Edtzhehoudj = edit(QStringLiteral("折后单价："), "Edtzhehoudj",
                       Currency::fromDb(line.value(QStringLiteral("zhdj"))).toShortest(), 1);
    ++row;
    Edtsumzje = edit(QStringLiteral("合计金额："), "Edtsumzje",
                     Currency::fromDb(line.value(QStringLiteral("hjje"))).toShortest(), 0);
    ++row;
    g->addWidget(new QLabel(QStringLiteral("明细备注："), group), row, 0, Qt::AlignRight);
    // Built without edit() because the memo spans columns 1 to 3. It gets a length limit but no
    // leave check, as no number depends on it.
    Edtmxbz = new QLineEdit(line.value(QStringLiteral("mxbz")).toString(), group);
    Edtmxbz->setObjectName(QStringLiteral("Edtmxbz"));
    LimitToColumn(Edtmxbz, QStringLiteral("mxbz"));
    g->addWidget(Edtmxbz, row, 1, 1, 3);
    layout->addWidget(group);
    auto *buttons = new QHBoxLayout;
    auto *BtnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    // In a QDialog an auto-default button can be pressed by Enter from a line edit. Switched off
    // on both buttons, so Enter can move to the next control without saving or cancelling.
    BtnOk->setAutoDefault(false);
    auto *BtnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
    BtnCancel->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BtnOk);
    buttons->addWidget(BtnCancel);
    layout->addLayout(buttons);

    // The number boxes' own rules first (keys, an empty box's text, a text
    // that is no number); then the line's rules, which work out the others.
    const BoxRule required{KeyFilter::Money, QString(), ZeroRule::Keep, inputtexts::NotMoney};
    AttachCheckedInput(Edtxdj, required, [this] { return leave(EditorField::Price); });
    AttachCheckedInput(Edtsl, boxRule(BoxKind::LineQuantity), [this] { return leave(EditorField::Quantity); });
    AttachCheckedInput(Edtxzk, boxRule(BoxKind::Discount), [this] { return leave(EditorField::Discount); });
    AttachCheckedInput(Edtzhehoudj, required, [this] { return leave(EditorField::Net); });
    AttachCheckedInput(Edtsumzje, boxRule(BoxKind::Price), [this] { return leave(EditorField::Total); });
    for (QLineEdit *box : {Edtxdj, Edtsl, Edtxzk, Edtzhehoudj, Edtsumzje})
        SwallowPressAfterRefusal(box);
    EnterToNextControl(this);
    connect(BtnOk, &QPushButton::clicked, this, &Tfrmhyxf_edit::BtnOkClick);
    connect(BtnCancel, &QPushButton::clicked, this, &QDialog::reject);
    Edtxdj->setFocus();
}

// Finds the box that a refused save sends the focus to. Memo leaves the switch and gets the memo
// box, which is also the fallback.
QLineEdit *Tfrmhyxf_edit::box(EditorField field) const
{
    switch (field) {
    case EditorField::Price:
        return Edtxdj;
    case EditorField::Quantity:
        return Edtsl;
    case EditorField::Discount:
        return Edtxzk;
    case EditorField::Net:
        return Edtzhehoudj;
    case EditorField::Total:
        return Edtsumzje;
    case EditorField::Memo:
        break;
    }
    return Edtmxbz;
}

EditorValues Tfrmhyxf_edit::values() const
{
    // Filled by position, so the order must stay price, quantity, discount, net, total, memo. Two
    // swapped texts would still compile.
    return {Edtxdj->text(), Edtsl->text(), Edtxzk->text(), Edtzhehoudj->text(), Edtsumzje->text(), Edtmxbz->text()};
}

// Writes back the five linked numbers, including the box just left. The memo is left out, so what
// was typed there is kept.
void Tfrmhyxf_edit::showValues(const EditorValues &v)
{
    Edtxdj->setText(v.price);
    Edtsl->setText(v.quantity);
    Edtxzk->setText(v.discount);
    Edtzhehoudj->setText(v.net);
    Edtsumzje->setText(v.total);
}

// Hides the caption together with its value, since either alone would look out of place. The price
// itself stays loaded in m_zdsj.
void Tfrmhyxf_edit::hideLowestPrice()
{
    Lblzdsj->hide();
    LabelZdsj->hide();
}

// The lowest price is the one loaded when the editor opened, whereas the setting is read again
// each time a box is left.
EditorExit Tfrmhyxf_edit::exitField(EditorField field, const EditorValues &values)
{
    // DownZdsj as the settings hold it now.
    return LeaveEditorField(field, values, m_zdsj, ReadBaseSet(DM->ADOC1()).DownZdsj);
}

EditorSave Tfrmhyxf_edit::saveLine(const EditorValues &values)
{
    return SaveLineEdit(DM->ADOC1(), m_host.key(), m_id, values, m_host.standardText(), SaleLineEditor);
}

// On a refusal or an exception the boxes keep their texts, so the operator can correct the entry.
// The other boxes are rewritten just when the whole set was accepted.
bool Tfrmhyxf_edit::leave(EditorField field)
{
    try {
        const EditorExit exit = exitField(field, values());
        if (exit.refusal) {
            ShowRefusal(*exit.refusal);
            return false;
        }
        showValues(exit.values);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return false;
    }
    return true;
}

// Closes the editor only after the line is saved and the host refreshed; every other outcome
// leaves it open with the texts as typed. The window test ignores a line edit that has the focus
// in another window.
void Tfrmhyxf_edit::BtnOkClick()
{
    // A box still holding the focus is checked as if it were left.
    if (auto *focused = qobject_cast<QLineEdit *>(QApplication::focusWidget()); focused && focused->window() == this)
        if (!CheckInput(focused))
            return;
    try {
        const EditorSave saved = saveLine(values());
        if (saved.refusal) {
            ShowRefusal(*saved.refusal);
            // The refusal names the field at fault, so the cursor goes straight to the box to
            // correct.
            box(saved.refusal->field)->setFocus();
            return;
        }
        // Runs once the line has been saved, and passes the id so the host knows which line
        // changed. An exception here is shown and keeps the editor open, although the save itself
        // has gone through.
        m_host.linesChanged(m_id);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    accept();
}

} // namespace zv::counter
