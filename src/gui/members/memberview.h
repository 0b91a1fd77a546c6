#pragma once
#include "util/mainviews.h"

namespace zv::members
{

// The main window's member view (Panel7): the member tree TreeView1, the
// member grid DBGridEh3 and its search bar with Edthykh_1. Showing it
// rebuilds the tree and loads the member list.
class MemberView : public MainViewContent
{
    Q_OBJECT
public:
    MemberView(MainWindowApi &main, QWidget *parent);

    void viewShown() override;
    bool listLoaded() const override { return m_listLoaded; }

private:
    bool m_listLoaded = false;
};

} // namespace zv::members
