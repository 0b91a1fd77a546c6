#pragma once
#include <QDialog>

namespace zv
{

// A window of the program: FormShow runs once, the first time the window is
// shown (again after each close), and an error in it is shown without closing the window.
class TForm : public QDialog
{
    Q_OBJECT
public:
    using QDialog::QDialog;

    // Closing makes the next showing run FormShow again.
    void done(int result) override;

protected:
    virtual void FormShow() {}
    void showEvent(QShowEvent *event) override;

private:
    bool m_shown = false;
};

} // namespace zv
