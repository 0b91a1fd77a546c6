#pragma once
#include "core/members/memberlist.h"
#include "gui/util/dbgrideh.h"
#include "gui/util/form.h"

#include <QHash>
#include <memory>

class QMenu;

namespace zv
{
class DBGridEh;
class TDBGridToExcel;
} // namespace zv

namespace zv::members
{

namespace Ui
{
class Tfrmhyxxinfo;
}

// "会员情况查询": every member with every column, read only; narrowed by the
// member tree, the quick search or the advanced search, and exported.
class Tfrmhyxxinfo : public TForm
{
    Q_OBJECT
public:
    explicit Tfrmhyxxinfo(QWidget *parent = nullptr);
    ~Tfrmhyxxinfo() override;

    DBGridEh *grid() const;
    // Shows the members of a condition (the tree's, a search's), a screenful
    // at a time. Throws DbError; a refused statement leaves the rows shown.
    void showMembers(const MemberListQuery &query);

    void BtnsearchClick();
    void BtnMoreSearchClick();
    void BtnExportClick();
    void Pop_RefreshClick();
    void TreeView1Change();

protected:
    void FormShow() override;

private:
    const std::unique_ptr<Ui::Tfrmhyxxinfo> m_ui;
    TDBGridToExcel *DBGridToExcel1;
    QMenu *PopupMenu1 = nullptr;
};

// The query window's columns; the spare fields take the labels given.
QList<GridColumn> MemberQueryColumns(const QHash<QString, QString> &customLabels = {});

} // namespace zv::members
