/*
 * Shows the contact details of the about window and opens its links through the desktop. The texts
 * are constants at the top; the window's constructor copies them into its labels, and for the web
 * and mail ones builds a URL as well. A LinkLabel keeps its URL and hands it to OpenLink when
 * activated, the same function the web site menu command ends in.
 */
#include "gui/app/about.h"

#include "core/util/logging.h"
#include "ui_about.h"

#include <QDesktopServices>
#include <QFocusEvent>
#include <QStyle>
#include <QUrlQuery>

namespace zv
{

namespace productcontact
{
const QString WebSite = QStringLiteral("https://www.zelvan.cn/");
const QStringList MailAddresses = {QStringLiteral("service@zelvan.cn"), QStringLiteral("sales@zelvan.cn")};
const QString MailSubject = QStringLiteral("咨询有关“Zelvan会员管理系统软件”事项！");
const QString Telephone = QStringLiteral("0571-8865 3210");
const QString Fax = QStringLiteral("0571-8865 3211");
const QString Address = QStringLiteral("浙江省杭州市西湖区文三路");

// The subject travels as a query item, so its Chinese text is percent-encoded once setLink calls
// toEncoded.
QUrl MailUrl(const QString &address)
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(address);
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), MailSubject);
    url.setQuery(query);
    return url;
}
} // namespace productcontact

void OpenLink(const QUrl &url)
{
    // As with a missing help file: no browser or mail program, no message.
    if (!QDesktopServices::openUrl(url))
        qCInfo(lcApp).noquote() << "nothing opened" << url.toString();
}

void OpenProductWebSite()
{
    OpenLink(QUrl(productcontact::WebSite));
}

LinkLabel::LinkLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    // The URL is read from m_url at the moment of the click, so a later setLink needs no new
    // connection.
    connect(this, &QLabel::linkActivated, this, [this] { OpenLink(m_url); });
}

void LinkLabel::setLink(const QUrl &url, const QString &text)
{
    m_url = url;
    // toEncoded yields plain ASCII, so fromLatin1 loses nothing. Both parts are escaped because a
    // quote or ampersand would otherwise break the anchor's markup.
    setText(QStringLiteral("<a href=\"%1\">%2</a>")
                .arg(QString::fromLatin1(url.toEncoded()).toHtmlEscaped(), text.toHtmlEscaped()));
}

void LinkLabel::focusInEvent(QFocusEvent *event)
{
    QLabel::focusInEvent(event);
    // Reached with Tab, the link itself is selected, so Enter opens it at once.
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    // The explicit QLabel:: call moves the selection to the link inside the text; a click with the
    // mouse leaves the selection alone.
    if (byTab && m_url.isValid())
        QLabel::focusNextPrevChild(event->reason() == Qt::TabFocusReason);
}

Tfrmabout::Tfrmabout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_ui(std::make_unique<Ui::Tfrmabout>())
{
    m_ui->setupUi(this);
    m_ui->Image1->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    // The title stands out from whatever font the system gives the window.
    QFont titleFont = m_ui->Label1->font();
    titleFont.setBold(true);
    titleFont.setPointSize(titleFont.pointSize() + 3);
    m_ui->Label1->setFont(titleFont);

    using namespace productcontact;
    m_ui->LblWebSite->setLink(QUrl(WebSite), WebSite);
    // Both addresses are taken by index, so MailAddresses must keep at least two entries.
    m_ui->LblMail1->setLink(MailUrl(MailAddresses.at(0)), MailAddresses.at(0));
    m_ui->LblMail2->setLink(MailUrl(MailAddresses.at(1)), MailAddresses.at(1));
    m_ui->LblTelephone->setText(Telephone);
    m_ui->LblFax->setText(Fax);
    m_ui->LblAddress->setText(Address);

    connect(m_ui->BitBtn1, &QPushButton::clicked, this, &QDialog::accept);
    m_ui->BitBtn1->setFocus();
}

Tfrmabout::~Tfrmabout() = default;

} // namespace zv
