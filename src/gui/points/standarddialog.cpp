/*
 * Adds or changes one points standard in the table of the list that opened the dialog. FormShow
 * empties the fields and, for a change, reads the standard by the id of the list's current row.
 * BtnSaveClick passes the text and the default mark to AddStandard or ModifyStandard; a refusal or
 * an exception leaves the dialog open with the input, and a success makes the list show the saved
 * row.
 */
#include "gui/points/standarddialog.h"

#include "gui/points/standardlist.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_standarddialog.h"

namespace zv::points
{

// The table is taken from the list once; without a parent the list itself becomes the parent.
PointsStandardDialog::PointsStandardDialog(PointsStandardList &list, EditMode mode, QWidget *parent)
    : TForm(parent ? parent : &list), m_ui(std::make_unique<Ui::PointsStandardDialog>()), m_list(list),
      m_table(list.standardTable()), m_mode(mode)
{
    m_ui->setupUi(this);
    if (m_table == StandardTable::AmountPerPoint) {
        setObjectName(QStringLiteral("frmxfjf_set_add"));
        m_ui->Label1->setText(QStringLiteral("每消费："));
        m_ui->Label2->setText(QStringLiteral("元，积1分"));
        AttachInput(m_ui->Edtjf, BoxKind::Amount);
    } else {
        setObjectName(QStringLiteral("frmjfcs_set_add"));
        m_ui->Label1->setText(QStringLiteral("每消费1次，积："));
        m_ui->Label2->setText(QStringLiteral("分"));
        IntegerKeyFilter(m_ui->Edtjf);
    }
    // Enter saves, as the default button would: the number box keeps Enter from the dialog.
    EnterRunsCommand(m_ui->Edtjf, [this] { BtnSaveClick(); });
    connect(m_ui->BtnSave, &QPushButton::clicked, this, [this] { BtnSaveClick(); });
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

PointsStandardDialog::~PointsStandardDialog() = default;

void PointsStandardDialog::FormShow()
{
    m_ui->Edtjf->clear();
    m_ui->CheckBox1->setChecked(false);
    if (m_mode == EditMode::Add) {
        setWindowTitle(QStringLiteral("新增"));
    } else {
        setWindowTitle(QStringLiteral("修改"));
        // The id is kept for the save, which therefore goes to the standard loaded here and does
        // not ask the grid again.
        m_id = m_list.grid()->currentValue(QStringLiteral("id")).toLongLong();
        try {
            // When no standard comes back, the fields stay empty as cleared above.
            if (const std::optional<PointsStandard> s = LoadStandard(DM->ADOC1(), m_table, m_id)) {
                m_ui->Edtjf->setText(StandardText(m_table, s->value));
                m_ui->CheckBox1->setChecked(s->isDefault);
            }
        } catch (const std::exception &e) {
            Msg::showException(e);
        }
    }
    m_ui->Edtjf->setFocus();
}

void PointsStandardDialog::BtnSaveClick()
{
    // Enter saves from inside the box: its own check comes first.
    if (m_ui->Edtjf->hasFocus() && !CheckInput(m_ui->Edtjf))
        return;
    const StandardInput input{m_ui->Edtjf->text(), m_ui->CheckBox1->isChecked()};
    const QSqlDatabase db = DM->ADOC1();
    StandardSaveResult r;
    try {
        r = m_mode == EditMode::Add ? AddStandard(db, m_table, input) : ModifyStandard(db, m_table, m_id, input);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }
    if (r.refusal) {
        ShowRefusal(*r.refusal);
        // Only a refusal about the number moves the focus to its box.
        if (r.refusal->field == StandardField::Value)
            m_ui->Edtjf->setFocus();
        return;
    }
    // Runs before the dialog closes or empties, so in Add mode each new standard reaches the list
    // while the dialog stays open.
    m_list.showSavedRow(m_mode, r.id);
    if (m_mode == EditMode::Modify) {
        accept();
        return;
    }
    // The dialog stays, empty, for the next standard.
    m_ui->Edtjf->clear();
    m_ui->CheckBox1->setChecked(false);
    m_ui->Edtjf->setFocus();
}

} // namespace zv::points
