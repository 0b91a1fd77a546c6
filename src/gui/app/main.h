#pragma once
#include <QMainWindow>

namespace zv {

// The main window. Its close asks the exit question, releases the drawer
// port, logs "退出系统" for the current operator and disconnects.
class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(QWidget *parent = nullptr);
    ~TfrmMain() override;

    // Brings the window to the front at a second copy's request.
    void activateFromOtherCopy();
    // Caption softname + "    [" + company + "]" from the settings row.
    void RebuildCaption();
    // Status bar panel 0: "当前操作员：" + the current operator.
    void ShowOperatorPanel();
    // Text of status bar panel 0, as shown.
    QString operatorPanelText() const;

    // Close handlers of the exit sequence.
    bool FormCloseQuery();
    void FormClose();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    bool m_started = false;
};

// The program's main window while it exists (windows that update its caption
// or status bar reach it here); null in tests that build no main window.
extern TfrmMain *frmMain;

} // namespace zv
