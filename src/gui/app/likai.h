#pragma once
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmlikai;
}

// The lock screen "暂时离开锁定": it has no way out but the current
// operator's own password (not the administrator's, unless the administrator
// is the one logged in). Wrong tries are unlimited and nothing is logged.
class Tfrmlikai : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmlikai(QWidget *parent = nullptr);
    ~Tfrmlikai() override;

    // Esc and the window system's close cannot end the lock.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void BitBtn1Click();

    const std::unique_ptr<Ui::Tfrmlikai> m_ui;
    bool m_unlocked = false;
};

} // namespace zv
