#pragma once
#include "core/util/currency.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmkctj_cbj;
}

// "修改商品成本价": corrects the moving average cost of one goods item.
class Tfrmkctj_cbj : public TForm
{
    Q_OBJECT
public:
    Tfrmkctj_cbj(const QString &spid, const QString &sptm, const QString &spmc, const QString &spgg, const QString &dw,
                 Currency cbj, QWidget *parent = nullptr);
    ~Tfrmkctj_cbj() override;

    void BtnokClick();

Q_SIGNALS:
    // The new cost is committed (before the success message).
    void costChanged();

private:
    const std::unique_ptr<Ui::Tfrmkctj_cbj> m_ui;
};

} // namespace zv::goods
