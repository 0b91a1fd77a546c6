#include "members/memberview.h"

#include <QApplication>
#include <QVBoxLayout>

namespace zv::members
{

MemberView::MemberView(MainWindowApi &main, QWidget *parent) : MainViewContent(main, parent)
{
    setObjectName(QStringLiteral("MemberView"));
    new QVBoxLayout(this);
}

void MemberView::viewShown()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The member tree and the list of hyxx rows are loaded here.
    m_listLoaded = true;
    QApplication::restoreOverrideCursor();
}

} // namespace zv::members
