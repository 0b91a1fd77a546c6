#pragma once
#include <QDialog>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmabout;
}

// The about window "关于本软件": picture, product title and a close button.
class Tfrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);
    ~Tfrmabout() override;

private:
    const std::unique_ptr<Ui::Tfrmabout> m_ui;
};

} // namespace zv
