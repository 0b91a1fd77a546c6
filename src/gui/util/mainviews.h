#pragma once
#include <QWidget>
#include <functional>

namespace zv
{

// The two views that share the main window's client area; the frame owns the
// panels, the subsystems fill them: the counter view (Panel2) belongs to the
// sales counter, the member view (Panel7) to the members.
enum class MainView { Counter, Members };

class MainViewContent;

// What the commands and the views may ask of the main window that runs them.
// The main window implements it; nothing reaches it through a global.
class MainWindowApi
{
public:
    // Shows the counter view (the view button 会员消费).
    virtual void BtnhyxfClick() = 0;
    // Shows the member view (会员管理); its content loads the member list.
    virtual void BtnhyglClick() = 0;
    // True exactly while the member view is the one showing.
    virtual bool memberViewShowing() const = 0;
    // True once the member view has loaded its member list.
    virtual bool memberListLoaded() const = 0;
    // The content a subsystem placed in a view; null when none is registered.
    virtual MainViewContent *viewContent(MainView view) const = 0;
    // Caption from the settings row, after the settings or company information changed.
    virtual void RebuildCaption() = 0;
    // Status bar panel 0, after a change of operator.
    virtual void ShowOperatorPanel() = 0;
    // Leaving the program: the main window's exit sequence (it asks first).
    virtual void requestClose() = 0;

protected:
    ~MainWindowApi() = default;
};

// The content of one view, created by its subsystem's factory as a child of
// the frame's panel.
class MainViewContent : public QWidget
{
    Q_OBJECT
public:
    MainViewContent(MainWindowApi &main, QWidget *parent) : QWidget(parent), m_main(main) {}

    MainWindowApi &mainWindow() const { return m_main; }
    // Each time the frame shows the view (the member view rebuilds its tree and loads its list here).
    virtual void viewShown() {}
    // The member view: true once its member list is loaded.
    virtual bool listLoaded() const { return false; }

private:
    MainWindowApi &m_main;
};

using MainViewFactory = std::function<MainViewContent *(MainWindowApi &main, QWidget *parent)>;

// Called by a subsystem's registration; a later registration of the same view replaces the earlier.
void registerMainView(MainView view, MainViewFactory factory);
// The registered factory of a view; empty when none is.
MainViewFactory mainViewFactory(MainView view);

} // namespace zv
