#pragma once
#include <QDialog>
#include <QLabel>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace zv
{

namespace Ui
{
class Tfrmabout;
}

// Where a shop reaches the makers of the program: the about window shows these
// and 访问我们网站 opens the web site, so both always agree.
namespace productcontact
{
extern const QString WebSite;
extern const QStringList MailAddresses;
// The subject a new mail to one of the addresses starts with.
extern const QString MailSubject;
extern const QString Telephone;
extern const QString Fax;
extern const QString Address;

// A new mail to address, its subject filled in.
QUrl MailUrl(const QString &address);
} // namespace productcontact

// Hands a web or mail address to the desktop (browser, mail program); nothing
// is reported when none is there to take it.
void OpenLink(const QUrl &url);
void OpenProductWebSite();

// An address shown as a blue link with a hand cursor that opens it: on a
// click, or on Enter once Tab has reached it.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit LinkLabel(QWidget *parent = nullptr);

    void setLink(const QUrl &url, const QString &text);
    QUrl link() const { return m_url; }

protected:
    void focusInEvent(QFocusEvent *event) override;

private:
    QUrl m_url;
};

// The about window "关于本软件": picture, product title, the web site and mail
// addresses as links, the telephone and other contact lines, and a close button.
class Tfrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);
    ~Tfrmabout() override;

private:
    const std::unique_ptr<Ui::Tfrmabout> m_ui;
};

} // namespace zv
