#pragma once
#include "gui/util/form.h"

#include <memory>

namespace zv::goods
{

namespace Ui
{
class Tfrmspzl_alert_edit;
}

// "修改商品库存警戒值": the upper and lower stock limits of one goods item.
class Tfrmspzl_alert_edit : public TForm
{
    Q_OBJECT
public:
    Tfrmspzl_alert_edit(const QString &bh, const QString &spmc, const QString &spgg, const QString &sptm,
                        const QString &dw, qint64 kcsx, qint64 kcxx, QWidget *parent = nullptr);
    ~Tfrmspzl_alert_edit() override;

    // The limits saved (after an accepted dialog).
    qint64 upperLimit() const { return m_upper; }
    qint64 lowerLimit() const { return m_lower; }

    void BtnSaveClick();

private:
    const std::unique_ptr<Ui::Tfrmspzl_alert_edit> m_ui;
    QString m_bh;
    qint64 m_upper = 0;
    qint64 m_lower = 0;
};

} // namespace zv::goods
