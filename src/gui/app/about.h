#pragma once
#include <QDialog>
#include <QStringList>
#include <QUrl>

namespace zv
{

// The product's addresses: shown in the about window, the web site also opened
// by 访问我们网站(&V). They lie under a reserved example domain, which reaches
// nobody, until the vendor's own addresses are put here.
QString productWebSite();
QStringList productMailAddresses();
// A new mail to address with the enquiry subject, as a click on an address opens it.
QUrl enquiryMailUrl(const QString &address);

// The about window "关于本软件": picture, product title, the web site and two
// mail addresses as links, and a close button.
class Tfrmabout : public QDialog
{
    Q_OBJECT
public:
    explicit Tfrmabout(QWidget *parent = nullptr);
};

} // namespace zv
