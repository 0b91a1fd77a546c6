#pragma once
#include "core/members/membersave.h"
#include "gui/util/form.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;

namespace zv
{
class DateBox;
}

namespace zv::members
{

namespace Ui
{
class Tfrmhygl_add;
}

// The member editor: "新增会员信息" takes any number of new members, one
// after another, staying open emptied after each save; "修改会员信息" edits
// one member and closes after its save. The card number and the card kind are
// fixed once the member exists.
class Tfrmhygl_add : public TForm
{
    Q_OBJECT
public:
    // hykh: the member to modify (ignored when adding).
    explicit Tfrmhygl_add(MemberEditMode mode, const QString &hykh = QString(), QWidget *parent = nullptr);
    ~Tfrmhygl_add() override;

    // The card number of the last member saved in this showing, for the list
    // to show that row; empty when nothing was saved.
    QString savedKey() const { return m_savedKey; }

    // Reads the six labels of the spare fields again (also after their
    // caption window closes).
    void LoadCustomFieldCaptions();

    void EdthyklxChange();
    void EdthynameChange();
    void BitBtn1Click();
    void EdthyfzButtonClick();
    void BtnzdyzdsetClick();
    void BtnAddphotofilesClick();
    void BtncameraClick();
    void BtnclearphotoClick();
    void BtnSaveClick();

protected:
    void FormShow() override;

private:
    // The boxes of one card kind's panel.
    struct KindPanel {
        QString kind;
        QWidget *panel;
        QComboBox *level;
        QLabel *discount;
        QLineEdit *points;
        QCheckBox *expires;
        DateBox *expiry;
        QCheckBox *autoUpgrade;
        QLineEdit *memo;
        // Stored-value and count cards only.
        QLineEdit *password = nullptr;
        QLineEdit *confirm = nullptr;
        QLabel *amountCaption = nullptr;
        QLineEdit *amount = nullptr;
        QComboBox *offer = nullptr;
        QLabel *offerNote = nullptr;
    };

    void showAdding();
    void showModifying();
    void showPanel(KindPanel &panel);
    KindPanel *visiblePanel();
    void refreshDiscount(KindPanel &panel);
    void refreshOffer(KindPanel &panel);
    MemberForm collectForm();
    void focusRefused(MemberField field);
    void prepareForNextMember();

    void setPicture(const QImage &picture, const QByteArray &jpeg, const QString &marker);
    void loadStoredPhoto();

    const std::unique_ptr<Ui::Tfrmhygl_add> m_ui;
    const MemberEditMode m_mode;
    const QString m_card;
    KindPanel m_zkk;
    KindPanel m_czk;
    KindPanel m_jck;
    QString m_savedKey;
    // The picture shown: its JPEG bytes when it needs no conversion, and the
    // bitmap file chosen last.
    QByteArray m_pictureJpeg;
    QString m_chosenBitmap;
};

} // namespace zv::members
