#pragma once
#include <QDialog>

class QLineEdit;
class QPushButton;

namespace zv
{

// The lock screen "暂时离开锁定": it has no way out but the current
// operator's own password (not the administrator's, unless the administrator
// is the one logged in). Wrong tries are unlimited and nothing is logged.
class Tfrmlikai : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget *parent = nullptr);

    // Esc and the window system's close cannot end the lock.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BitBtn1Click();

    QLineEdit *Edtpass = nullptr;
    QPushButton *BitBtn1 = nullptr;
    bool m_unlocked = false;
};

} // namespace zv
