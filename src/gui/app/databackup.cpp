#include "app/databackup.h"
#include "util/progressrun.h"

#include "app/autobackup.h"
#include "app/backup.h"
#include "util/logging.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/settings.h"
#include "util/share.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zv
{

Tfrmdatabackup::Tfrmdatabackup(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmdatabackup"));
    setWindowTitle(QStringLiteral("数据备份"));

    BackPathEdt = new QLineEdit(this);
    BackPathEdt->setObjectName(QStringLiteral("BackPathEdt"));
    BackPathEdt->setReadOnly(true);
    PathSearchBtn = new QPushButton(QStringLiteral("..."), this);
    PathSearchBtn->setObjectName(QStringLiteral("PathSearchBtn"));
    PathSearchBtn->setToolTip(QStringLiteral("选择备份数据存放位置"));
    Lbllastback = new QLabel(this);
    Lbllastback->setObjectName(QStringLiteral("Lbllastback"));
    CheckBox1 = new QCheckBox(QStringLiteral("自动备份   每隔"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edthours = new QSpinBox(this);
    Edthours->setObjectName(QStringLiteral("Edthours"));
    Edthours->setMinimum(1);
    // The main window's timer takes the interval in milliseconds as an int.
    Edthours->setMaximum(596);
    BackBtn = new QPushButton(QStringLiteral("备份(&S)"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("备份路径："), this), 0, 0);
    grid->addWidget(BackPathEdt, 0, 1);
    grid->addWidget(PathSearchBtn, 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("上次备份数据时间："), this), 1, 0);
    grid->addWidget(Lbllastback, 1, 1, 1, 2);
    auto *hours = new QHBoxLayout;
    hours->addWidget(CheckBox1);
    hours->addWidget(Edthours);
    hours->addWidget(new QLabel(QStringLiteral("小时，自动备份一次"), this));
    hours->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(hours);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(480, 180);

    connect(PathSearchBtn, &QPushButton::clicked, this, &Tfrmdatabackup::PathSearchBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &Tfrmdatabackup::BackBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmdatabackup::FormShow()
{
    const BaseSet set = ReadBaseSet(DM->ADOC1());
    BackPathEdt->setText(ProposedBackupFolder(set, DM->folder()));
    Lbllastback->setText(set.LastBackDate.isEmpty() ? QStringLiteral("暂时还未备份过数据") : set.LastBackDate);
    CheckBox1->setChecked(set.zdbf);
    Edthours->setValue(set.zdbf_hours);
}

void Tfrmdatabackup::PathSearchBtnClick()
{
    const QString chosen = FileDialogs::getExistingDirectory(this, QStringLiteral("选择备份路径"), BackPathEdt->text());
    if (!chosen.isEmpty())
        BackPathEdt->setText(WithTrailingSeparator(chosen));
}

void Tfrmdatabackup::BackBtnClick()
{
    const QString folder = BackPathEdt->text().trimmed();
    if (folder.isEmpty()) {
        Msg::information(QStringLiteral("请选择数据备份路径！"));
        BackPathEdt->setFocus();
        return;
    }
    if (!QFileInfo(folder).isDir()) {
        Msg::warning(QStringLiteral("存放备份文件的目标文件夹不存在！"), QStringLiteral("请检查"));
        BackPathEdt->setFocus();
        return;
    }
    if (Msg::question(QStringLiteral("确实要备份数据吗？")) != Msg::Button::Yes)
        return;

    AutomaticBackupPause pause;
    QString file;
    try {
        // Repaint between steps; the operator's clicks wait until the copy is done.
        RunWithProgress(ProgressBar1, {BackBtn, CancelBtn}, ProgressRefresh::PaintEvents, [&](const auto &progress) {
            file = MakeManualBackup(
                DM->ADOC1(), {folder, CheckBox1->isChecked(), Edthours->value(), share::CurrentOperator}, progress);
        });
    } catch (const std::exception &e) {
        // The window only says that it failed; why it failed goes to the log.
        qCWarning(lcApp).noquote() << "manual backup to" << folder << "failed:" << QString::fromUtf8(e.what());
        Msg::error(QStringLiteral("备份失败！"));
        return;
    }
    Msg::information(QStringLiteral("数据已成功备份为〖") + file + QStringLiteral("〗文件！"));
    accept();
}

} // namespace zv
