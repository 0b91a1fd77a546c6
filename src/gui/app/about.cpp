#include "about.h"

#include <QDesktopServices>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QUrlQuery>
#include <QVBoxLayout>

namespace zv
{

QString productWebSite()
{
    return QStringLiteral("http://www.zelvan.example/");
}

QStringList productMailAddresses()
{
    return {QStringLiteral("sales@zelvan.example"), QStringLiteral("support@zelvan.example")};
}

QUrl enquiryMailUrl(const QString &address)
{
    QUrl url(QStringLiteral("mailto:") + address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), QStringLiteral("咨询有关“Zelvan会员管理系统软件”事项！"));
    url.setQuery(query);
    return url;
}

namespace
{

// A blue text under a hand cursor that opens its address when clicked.
class LinkLabel : public QLabel
{
public:
    LinkLabel(const QString &text, QUrl url, QWidget *parent) : QLabel(text, parent), m_url(std::move(url))
    {
        QPalette p = palette();
        p.setColor(QPalette::WindowText, Qt::blue);
        setPalette(p);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        QLabel::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            QDesktopServices::openUrl(m_url);
    }

private:
    QUrl m_url;
};

} // namespace

Tfrmabout::Tfrmabout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("frmabout"));
    setWindowTitle(QStringLiteral("关于本软件"));

    auto *Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));

    auto *Label1 = new QLabel(QStringLiteral("Zelvan会员管理系统 (单机版) V2.1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont titleFont = Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    Label1->setFont(titleFont);

    auto *Label2 = new QLabel(QStringLiteral("网    址："), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    const QString site = productWebSite();
    auto *LblWeb = new LinkLabel(site, QUrl(site), this);
    LblWeb->setObjectName(QStringLiteral("LblWeb"));

    auto *Label3 = new QLabel(QStringLiteral("电子邮件："), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    const QStringList mails = productMailAddresses();
    auto *LblMail1 = new LinkLabel(mails.value(0), enquiryMailUrl(mails.value(0)), this);
    LblMail1->setObjectName(QStringLiteral("LblMail1"));
    auto *LblMail2 = new LinkLabel(mails.value(1), enquiryMailUrl(mails.value(1)), this);
    LblMail2->setObjectName(QStringLiteral("LblMail2"));

    auto *BitBtn1 = new QPushButton(QStringLiteral("关  闭(&X)"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::accept);

    auto *top = new QHBoxLayout;
    top->addWidget(Image1);
    top->addSpacing(12);
    top->addWidget(Label1, 1);

    auto *contacts = new QGridLayout;
    contacts->addWidget(Label2, 0, 0, Qt::AlignRight);
    contacts->addWidget(LblWeb, 0, 1);
    contacts->addWidget(Label3, 1, 0, Qt::AlignRight);
    contacts->addWidget(LblMail1, 1, 1);
    contacts->addWidget(LblMail2, 2, 1);
    contacts->setColumnStretch(1, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addSpacing(12);
    layout->addLayout(contacts);
    layout->addSpacing(24);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace zv
