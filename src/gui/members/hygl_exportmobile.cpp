/*
 * Runs the window that writes members' mobile numbers to a text file. One of four radio buttons
 * picks the members, and the export button turns that choice, with the points condition and
 * number, into a SQL statement. Only a statement built without a refusal reaches the export
 * helper, which calls back to run it on the connection it supplies. The window closes once a file
 * is written and otherwise stays open with its choices kept.
 */
#include "gui/members/hygl_exportmobile.h"

#include "core/members/mobileexport.h"
#include "core/util/clock.h"
#include "core/util/errors.h"
#include "core/util/texts.h"
#include "gui/members/mrsjtx_alert_exportmobile.h"
#include "gui/util/inputrules.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include "ui_hygl_exportmobile.h"

#include <QSqlDatabase>

namespace zv::members
{

Tfrmhygl_exportmobile::Tfrmhygl_exportmobile(QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhygl_exportmobile>())
{
    m_ui->setupUi(this);
    setObjectName(QStringLiteral("Tfrmhygl_exportmobile"));
    IntegerKeyFilter(m_ui->Edtvalue);
    connect(m_ui->BtnExport, &QPushButton::clicked, this, &Tfrmhygl_exportmobile::BtnExportClick);
    connect(m_ui->BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmhygl_exportmobile::~Tfrmhygl_exportmobile() = default;

void Tfrmhygl_exportmobile::FormShow()
{
    m_ui->Rad1->setChecked(true);
    m_ui->CmbExporttype->setCurrentIndex(0);
}

void Tfrmhygl_exportmobile::BtnExportClick()
{
    MobileSelection selection = MobileSelection::All;
    if (m_ui->Rad2->isChecked())
        selection = MobileSelection::BirthdayToday;
    else if (m_ui->Rad3->isChecked())
        selection = MobileSelection::NoPoints;
    else if (m_ui->Rad4->isChecked())
        selection = MobileSelection::Points;

    // Without a condition the number box has nothing to be compared by, so this selection stops
    // before a statement is built.
    if (selection == MobileSelection::Points && m_ui->Cmbjftj->currentText().isEmpty()) {
        Msg::information(QStringLiteral("请选择积分筛选条件！"), texts::CaptionRemind);
        m_ui->Cmbjftj->setFocus();
        return;
    }
    // The number is checked before a file is asked for.
    const OrRefusal<criteria::SqlText> built =
        MobileStatement(selection, Clock::today(), m_ui->Cmbjftj->currentText(), m_ui->Edtvalue->text());
    if (built.refused()) {
        ShowRefusal(*built.refusal);
        m_ui->Edtvalue->setFocus();
        return;
    }
    const criteria::SqlText &statement = built.value;
    // The callback captures by reference and statement itself refers into built, so both must live
    // until this call returns. Format index 1 gives one number per line; any other index, such as
    // the 0 set by FormShow, gives semicolons.
    const bool written = ExportMobilesFromDatabase(
        this, m_ui->CmbExporttype->currentIndex(), m_ui->ProgressBar1,
        [&](const QSqlDatabase &db, int format, const std::function<void(int)> &progress) {
            return MobileFileFromStatement(db, statement,
                                           format == 1 ? MobileFormat::OnePerLine : MobileFormat::Semicolons, progress);
        });
    if (written)
        accept();
}

} // namespace zv::members
