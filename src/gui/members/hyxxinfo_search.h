#pragma once
#include "core/members/membersearch.h"
#include "gui/util/form.h"

#include <functional>
#include <memory>
#include <optional>

namespace zv::members
{

namespace Ui
{
class Tfrmhyxxinfo_search;
}

// "高级查询": the advanced member search. The member list window and the
// member query window open it for their own list: the search's condition goes
// to the opener alone, through the function it hands in, which shows the
// members (and throws DbError when the statement is refused: the dialog then
// shows the error and stays open). Once applied, the condition is also kept
// in query() and announced by searched().
//
//   Tfrmhyxxinfo_search dialog([&](const MemberListQuery &q) { list.open(DM->ADOC1(), q); }, this);
//   runModal(dialog);
class Tfrmhyxxinfo_search : public TForm
{
    Q_OBJECT
public:
    using Apply = std::function<void(const MemberListQuery &)>;
    explicit Tfrmhyxxinfo_search(Apply apply, QWidget *parent = nullptr);
    ~Tfrmhyxxinfo_search() override;

    // The condition applied by the last search; nothing after a cancel.
    const std::optional<MemberListQuery> &query() const { return m_query; }
    // The boxes as the search reads them.
    MemberSearchForm form() const;

    void SearchBtnClick();
    void CancelBtnClick();

Q_SIGNALS:
    void searched(const zv::members::MemberListQuery &query);

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmhyxxinfo_search> m_ui;
    Apply m_apply;
    std::optional<MemberListQuery> m_query;
};

} // namespace zv::members
