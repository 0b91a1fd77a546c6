#include "main.h"

#include "app/comport.h"
#include "app/oplog.h"
#include "app/settings.h"
#include "app/share.h"
#include "app/texts.h"
#include "app/zvdata.h"
#include "msgbox.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QStatusBar>
#include <QTimer>

namespace zv {

TfrmMain *frmMain = nullptr;

TfrmMain::TfrmMain(QWidget *parent) : QMainWindow(parent)
{
    frmMain = this;
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(texts::AppTitle);
    resize(1024, 700);
}

TfrmMain::~TfrmMain()
{
    if (frmMain == this)
        frmMain = nullptr;
}

void TfrmMain::RebuildCaption()
{
    setWindowTitle(ReadBaseSet(DM->ADOC1()).caption());
}

QString TfrmMain::operatorPanelText() const
{
    return statusBar()->currentMessage();
}

void TfrmMain::ShowOperatorPanel()
{
    statusBar()->showMessage(QStringLiteral("当前操作员：") + share::CurrentOperator);
}

void TfrmMain::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!m_started) {
        m_started = true;
        // Start-up runs once the window is on screen and the event loop is running.
        QTimer::singleShot(0, this, &TfrmMain::FormShow);
    }
}

void TfrmMain::FormShow()
{
    // Start-up of the shell (login, caption, status bar, timers) hooks in here.
}

void TfrmMain::activateFromOtherCopy()
{
    if (isMinimized())
        showNormal();
    else
        show();
    raise();
    activateWindow();
}

bool TfrmMain::FormCloseQuery()
{
    return Msg::question(texts::ExitQuestion, texts::CaptionHint, Msg::Button::Yes) == Msg::Button::Yes;
}

void TfrmMain::FormClose()
{
    com_rest();
    if (!DM->isConnected())
        DM->connect();
    AppendOperationLog(DM->ADOC1(), texts::LogExit);
    DM->disconnect();
}

void TfrmMain::closeEvent(QCloseEvent *event)
{
    if (!FormCloseQuery()) {
        event->ignore();
        return;
    }
    try {
        FormClose();
    } catch (const std::exception &e) {
        // The program stays open; leaving again repeats the sequence.
        Msg::showException(e);
        event->ignore();
        return;
    }
    event->accept();
    QCoreApplication::quit();
}

} // namespace zv
