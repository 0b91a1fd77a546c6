#pragma once
#include <QDialog>

namespace zv
{

// The about window "关于本软件": picture, product title and a close button.
class Tfrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);
};

} // namespace zv
