#pragma once
#include "members/cardstatus.h"
#include "util/msgbox.h"

#include <QLabel>

// What the card-service windows share: their refusal boxes and the member
// labels they fill from a member.
namespace zv::members
{

inline void ShowCardRefusal(const CardRefusal &r)
{
    switch (r.icon) {
    case CardRefusal::Icon::Information:
        Msg::information(r.text, r.caption);
        break;
    case CardRefusal::Icon::Warning:
        Msg::warning(r.text, r.caption);
        break;
    case CardRefusal::Icon::Error:
        Msg::error(r.text, r.caption);
        break;
    }
}

// The six labels every card-service window shows of a member.
struct MemberLabels {
    QLabel *hykh;
    QLabel *hyxm;
    QLabel *hyxb;
    QLabel *hyklx;
    QLabel *hykjb;
    QLabel *hyzt;

    void fill(const MemberRecord &m) const
    {
        hykh->setText(m.hykh);
        hyxm->setText(m.hyxm);
        hyxb->setText(m.hyxb);
        hyklx->setText(m.hyklx);
        hykjb->setText(m.hykjb);
        hyzt->setText(m.hyzt);
    }
    void clear() const
    {
        for (QLabel *l : {hykh, hyxm, hyxb, hyklx, hykjb, hyzt})
            l->clear();
    }
};

} // namespace zv::members
