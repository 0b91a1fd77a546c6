#pragma once
#include "util/mainviews.h"

class QLineEdit;
class QPushButton;

namespace zv::counter
{

// The main window's counter view (Panel2): the lookup box Edthykh, the
// current-member panel with its photo button Btnphoto (shown only when the
// member has a photo), the member's bills and their lines. The view's focus
// goes to the lookup box.
class CounterView : public MainViewContent
{
    Q_OBJECT
public:
    CounterView(MainWindowApi &main, QWidget *parent);

private:
    QLineEdit *Edthykh = nullptr;
    QPushButton *Btnphoto = nullptr;
};

} // namespace zv::counter
