#pragma once
#include "gui/util/queryform.h"

namespace zv::members
{

// "会员积分变化情况查询": the points history of the card it is opened for,
// newest first; exported and printed, not searched.
class Tfrmhyjfinfo : public QueryForm
{
    Q_OBJECT
public:
    explicit Tfrmhyjfinfo(const QString &hykh, QWidget *parent = nullptr);

    void FormShow() override;

private:
    QString m_hykh;
};

} // namespace zv::members
