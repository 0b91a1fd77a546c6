#pragma once
#include "core/members/memberrecord.h"
#include "gui/util/form.h"

#include <memory>

namespace zv::members
{

namespace Ui
{
class Tfrmhybillinfo;
}

// "会员帐务信息": the account of the member it is opened for (the current
// row of a member list): balance or uses, totals, counts and points.
class Tfrmhybillinfo : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhybillinfo(const MemberRecord &member, QWidget *parent = nullptr);
    ~Tfrmhybillinfo() override;

private:
    const std::unique_ptr<Ui::Tfrmhybillinfo> m_ui;
};

} // namespace zv::members
