#include "counter/counterview.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv::counter
{

CounterView::CounterView(MainWindowApi &main, QWidget *parent) : MainViewContent(main, parent)
{
    setObjectName(QStringLiteral("CounterView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *lookup = new QHBoxLayout;
    Edthykh = new QLineEdit(this);
    Edthykh->setObjectName(QStringLiteral("Edthykh"));
    Edthykh->setMaximumWidth(240);
    lookup->addWidget(Edthykh);
    lookup->addStretch(1);
    layout->addLayout(lookup);
    Btnphoto = new QPushButton(QStringLiteral("照片放大(&V)"), this);
    Btnphoto->setObjectName(QStringLiteral("Btnphoto"));
    // Until a looked-up member has a photo.
    Btnphoto->hide();
    layout->addWidget(Btnphoto, 0, Qt::AlignLeft);
    layout->addStretch(1);
    setFocusProxy(Edthykh);
}

} // namespace zv::counter
