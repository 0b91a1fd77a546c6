#include "app/datarestore.h"
#include "util/progressrun.h"

#include "app/appexit.h"
#include "app/autobackup.h"
#include "app/backup.h"
#include "util/errors.h"
#include "util/modal.h"
#include "util/msgbox.h"
#include "util/settings.h"
#include "util/share.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv
{

Tfrmdatarestore::Tfrmdatarestore(QWidget *parent) : TForm(parent)
{
    setObjectName(QStringLiteral("frmdatarestore"));
    setWindowTitle(QStringLiteral("数据恢复"));

    RestorePathEdt = new QLineEdit(this);
    RestorePathEdt->setObjectName(QStringLiteral("RestorePathEdt"));
    RestorePathEdt->setReadOnly(true);
    PathSearchBtn = new QPushButton(QStringLiteral("..."), this);
    PathSearchBtn->setObjectName(QStringLiteral("PathSearchBtn"));
    Lbllastrestore = new QLabel(this);
    Lbllastrestore->setObjectName(QStringLiteral("Lbllastrestore"));
    BackBtn = new QPushButton(QStringLiteral("恢复(&R)"), this);
    BackBtn->setObjectName(QStringLiteral("BackBtn"));
    CancelBtn = new QPushButton(QStringLiteral("取消(&C)"), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setVisible(false);

    auto *grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("请选择一个要恢复的数据库文件："), this), 0, 0, 1, 2);
    grid->addWidget(RestorePathEdt, 1, 0);
    grid->addWidget(PathSearchBtn, 1, 1);
    auto *last = new QHBoxLayout;
    last->addWidget(new QLabel(QStringLiteral("上次恢复数据时间："), this));
    last->addWidget(Lbllastrestore);
    last->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BackBtn);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(last);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
    resize(480, 170);

    connect(PathSearchBtn, &QPushButton::clicked, this, &Tfrmdatarestore::PathSearchBtnClick);
    connect(BackBtn, &QPushButton::clicked, this, &Tfrmdatarestore::BackBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void Tfrmdatarestore::FormShow()
{
    const BaseSet set = ReadBaseSet(DM->ADOC1());
    Lbllastrestore->setText(set.LastRestoreDate.isEmpty() ? QStringLiteral("暂时还未恢复过数据") : set.LastRestoreDate);
}

void Tfrmdatarestore::PathSearchBtnClick()
{
    const QString chosen = FileDialogs::getOpenFileName(this, QStringLiteral("打开"), DefaultBackupFolder(DM->folder()),
                                                        QStringLiteral("备份数据库文件(*.bak)"));
    if (!chosen.isEmpty())
        RestorePathEdt->setText(chosen);
}

void Tfrmdatarestore::BackBtnClick()
{
    const QString file = RestorePathEdt->text();
    if (file.trimmed().isEmpty()) {
        Msg::warning(QStringLiteral("选择要恢复的备份数据文件！"));
        RestorePathEdt->setFocus();
        return;
    }
    if (Msg::question(QStringLiteral("恢复数据将导致现在的数据文件被覆盖，确认吗？")) != Msg::Button::Yes)
        return;

    AutomaticBackupPause pause;
    try {
        // Only the bar is repainted: the connection is closed for part of the
        // restore, so no other handler may run meanwhile.
        RunWithProgress(ProgressBar1, {BackBtn, CancelBtn}, ProgressRefresh::BarOnly,
                        [&](const auto &progress) { RestoreDatabase(*DM, file, share::CurrentOperator, progress); });
    } catch (const std::exception &e) {
        Msg::error(QStringLiteral("数据恢复失败，现在的数据没有任何改动。\n") + Msg::exceptionText(e));
        return;
    }
    Msg::information(QStringLiteral("数据恢复成功！请重新登陆软件。"));
    accept();
    TerminateApplication();
}

} // namespace zv
