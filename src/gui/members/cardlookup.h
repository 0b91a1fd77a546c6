#pragma once
#include "core/members/cardstatus.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/share.h"

#include <QLabel>
#include <QLineEdit>
#include <optional>

// What the card-service windows share: the look-up of the card box and the
// member labels they fill from a member.
namespace zv::members
{

// The member typed into a card box (card number or pinyin initials). A failed
// read or a refusal is shown here and gives nothing back: a card nobody has is
// emptied from the box, an empty box only gets the focus back.
inline std::optional<MemberRecord> LookUpCardBox(QLineEdit *box)
{
    CardLookup found;
    try {
        found = FindMemberByCardOrPinyin(DM->ADOC1(), box->text());
    } catch (const std::exception &e) {
        Msg::showException(e);
        return std::nullopt;
    }
    if (found.refusal) {
        ShowRefusal(*found.refusal);
        if (!box->text().trimmed().isEmpty())
            box->clear();
        box->setFocus();
        return std::nullopt;
    }
    return found.member;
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
