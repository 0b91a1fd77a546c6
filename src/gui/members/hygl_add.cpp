/*
 * Runs the form that adds members one after another or edits a single one. Three panels, one per
 * card kind, hold the fields that differ by kind; KindPanel gathers each panel's widgets so that
 * the same code serves all three, and visiblePanel decides which one is read. FormShow fills the
 * choice lists first and then the boxes for the mode. Saving checks the boxes, collects them into
 * a MemberForm and passes it to SaveMember with a plan for the photo, which is built from the
 * picture, its JPEG bytes, its marker and the chosen bitmap's path.
 */
#include "gui/members/hygl_add.h"

#include "core/members/memberphoto.h"
#include "core/members/memberrecord.h"
#include "core/util/clock.h"
#include "core/util/fieldlabels.h"
#include "core/util/logging.h"
#include "core/util/numbers.h"
#include "core/util/pinyin.h"
#include "gui/app/zdsz.h"
#include "gui/members/hyfz.h"
#include "gui/members/hygl_pz.h"
#include "gui/util/datebox.h"
#include "gui/util/inputrules.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/refusalbox.h"
#include "gui/util/rights.h"
#include "gui/util/share.h"
#include "gui/util/shownerrors.h"
#include "gui/util/textlimit.h"

#include "ui_hygl_add.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>

namespace zv::members
{
namespace
{

// DTBirthday at its lowest date stands for a birthday left empty.
const QDate NoBirthday(1900, 1, 1);

// BtnAddphotofilesClick has a branch for each of these suffixes. A type added only here could be
// picked but would then match no branch and change nothing.
const QString PhotoFilter = QStringLiteral("All (*.jpg *.jpeg *.bmp);;JPEG Image File (*.jpg);;"
                                           "JPEG Image File (*.jpeg);;Bitmaps (*.bmp)");

// Widens box so that longest shows whole in it, neither scrolled nor under
// its edge or arrow: the text's width plus what the style puts around a text.
void widenToShow(QWidget *box, const QString &longest)
{
    const QFontMetrics fm(box->font());
    // Room for the cursor after the last character.
    const int text = fm.horizontalAdvance(longest) + 4;
    // A widget that is neither a combo box nor a line edit keeps 0 here, and so keeps its minimum
    // width.
    int needed = 0;
    if (auto *combo = qobject_cast<QComboBox *>(box)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        // The edit field's own margins, as a line edit has them.
        needed =
            combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(text + 4, fm.height()), combo).width();
    } else if (auto *line = qobject_cast<QLineEdit *>(box)) {
        // A line edit's size hint is 17 'x' wide plus its frame and margins.
        const int around = line->sizeHint().width() - 17 * fm.horizontalAdvance(QLatin1Char('x'));
        // With an 'x' 7 pixels wide and a size hint of 127, the surroundings are 127 - 17 * 7 = 8.
        // A text 96 pixels wide plus the 4 for the cursor then needs 108.
        needed = text + around;
    }
    // The width is only ever raised, so a larger minimum from the form layout stays.
    box->setMinimumWidth(std::max(box->minimumWidth(), needed));
}

void fillCombo(QComboBox *box, const QStringList &items)
{
    // Clearing and filling would otherwise emit currentTextChanged and start a lookup of the
    // discount or offer text. Because the filling is silent, the callers have to refresh those
    // texts themselves.
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
}

} // namespace

Tfrmhygl_add::Tfrmhygl_add(MemberEditMode mode, const QString &hykh, QWidget *parent)
    : TForm(parent), m_ui(std::make_unique<Ui::Tfrmhygl_add>()), m_mode(mode), m_card(hykh)
{
    m_ui->setupUi(this);
    Ui::Tfrmhygl_add &ui = *m_ui;
    // The values follow the field order of KindPanel. The discount panel lists no password, amount
    // or offer widgets, and the rest of the code tests amount or offer for null to recognise it.
    m_zkk = {cardkind::Discount, ui.Panel_zkk, ui.Edthykjb_zk,  ui.Panel_zkk_Lblzhekou, ui.Edthyjf_zk,
             ui.CheckBox1_zk,    ui.DTdqrq_zk, ui.CheckBox2_zk, ui.Edtmemo_zk};
    m_czk = {cardkind::StoredValue, ui.Panel_czk,  ui.Edthykjb_czk,  ui.Panel_czk_Lblzhekou, ui.Edthyjf_czk,
             ui.CheckBox1_czk,      ui.DTdqrq_czk, ui.CheckBox2_czk, ui.Edtmemo_czk,         ui.Edthymm_czk,
             ui.Edtsurepass_czk,    ui.Label29,    ui.Edtczje_czk,   ui.Edtyhfs_czk,         ui.Panel_czk_Lblyhfs};
    m_jck = {cardkind::Count,    ui.Panel_jck,  ui.Edthykjb_jck,  ui.Panel_jck_Lblzhekou, ui.Edthyjf_jck,
             ui.CheckBox1_jck,   ui.DTdqrq_jck, ui.CheckBox2_jck, ui.Edtmemo_jck,         ui.Edthymm_jck,
             ui.Edtsurepass_jck, ui.Label22,    ui.Edtczje_jck,   ui.Edtjcms_jck,         ui.Panel_jck_jcms};

    ui.Image1->setEmptyText(QStringLiteral("照片菜单，请单击鼠标右键"));
    auto *separator = new QAction(this);
    separator->setSeparator(true);
    ui.Panel1->addActions({ui.pop_hyglphoto_add, ui.pop_hyglphoto_pz, separator, ui.pop_hyglphoto_clear});
    // A date edit shows its special text when the date equals the minimum, so these three calls
    // belong together: at NoBirthday the box looks blank. The text is one space because an empty
    // one would turn the feature off and show the date 1900-01-01.
    ui.DTBirthday->setMinimumDate(NoBirthday);
    ui.DTBirthday->setSpecialValueText(QStringLiteral(" "));
    ui.DTBirthday->setDate(NoBirthday);
    // An empty birthday's calendar opens among the years members are born in.
    ui.DTBirthday->setEmptyPage(Clock::today().addYears(-30));

    LimitToColumn(ui.Edthykh, QStringLiteral("hykh"));
    LimitToColumn(ui.Edtpyjm, QStringLiteral("pyjm"));
    LimitToColumn(ui.Edthyname, QStringLiteral("hyxm"));
    LimitToColumn(ui.Edthyzt->lineEdit(), QStringLiteral("hyzt"));
    LimitToColumn(ui.Edthyklx->lineEdit(), QStringLiteral("hyklx"));
    LimitToColumn(ui.Edtsex->lineEdit(), QStringLiteral("hyxb"));
    LimitToColumn(ui.Edtmobile, QStringLiteral("mobile"));
    LimitToColumn(ui.Edtphone, QStringLiteral("phone"));
    LimitToColumn(ui.Edtdanwei, QStringLiteral("dwzy"));
    LimitToColumn(ui.Edtemail, QStringLiteral("dzyx"));
    LimitToColumn(ui.Edtzjtype, QStringLiteral("hyzjmc"));
    LimitToColumn(ui.Edtzjhm, QStringLiteral("zjhm"));
    LimitToColumn(ui.Edtqtxx, QStringLiteral("qtxx"));
    LimitToColumn(ui.Edtaddress, QStringLiteral("lxdz"));
    LimitToColumn(ui.Edthyfz, QStringLiteral("hyfz"));
    // The position in the array gives the column: index 0 is zdy1 and index 5 is zdy6. The arrays
    // in LoadCustomFieldCaptions, showModifying and collectForm follow the same order.
    QLineEdit *const custom[] = {ui.Edtzdy1, ui.Edtzdy2, ui.Edtzdy3, ui.Edtzdy4, ui.Edtzdy5, ui.Edtzdy6};
    for (int i = 0; i < 6; ++i)
        LimitToColumn(custom[i], QStringLiteral("zdy%1").arg(i + 1));

    // Each box shows the longest value its column holds in a shop whole: a
    // long name (of a member, level, offer, group or employer), a 20-digit
    // card number, an 18-character identity number, a mobile with its country
    // code, a telephone with its extension, a long mail address or address.
    const QString names(16, QChar(0x6C49));
    const QString amount = QStringLiteral("-99999999.99");
    // A password box draws the style's mask character instead of the typed one, so its width is
    // measured with 16 of those.
    const QChar hidden(style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, ui.Edthymm_czk));
    const QList<std::pair<QWidget *, QString>> longest = {
        {ui.Edthykh, QString(20, QLatin1Char('0'))},
        {ui.Edtpyjm, QString(16, QLatin1Char('W'))},
        {ui.Edthyname, names},
        {ui.Edtgbf, amount},
        {ui.Edtmobile, QStringLiteral("+86 000 0000 0000")},
        {ui.Edtphone, QStringLiteral("0000-00000000-0000")},
        {ui.Edtdanwei, names},
        {ui.Edtemail, QString(40, QLatin1Char('n'))},
        {ui.Edtzjtype, names},
        {ui.Edtzjhm, QString(17, QLatin1Char('0')) + QLatin1Char('X')},
        {ui.Edtqtxx, QString(20, QChar(0x6C49))},
        {ui.Edtaddress, QString(32, QChar(0x6C49))},
        {ui.Edthyfz, names},
    };
    for (const auto &[box, text] : longest)
        widenToShow(box, text);
    for (QLineEdit *box : custom)
        widenToShow(box, names);
    for (KindPanel *p : {&m_zkk, &m_czk, &m_jck}) {
        widenToShow(p->level, names);
        widenToShow(p->points, amount);
        widenToShow(p->memo, names);
        if (p->amount) {
            widenToShow(p->password, QString(16, hidden));
            widenToShow(p->confirm, QString(16, hidden));
            widenToShow(p->amount, amount);
            widenToShow(p->offer, names);
        }
    }

    // One rule serves the points, amount and fee boxes. BtnSaveClick calls CheckInput on them
    // again, since a box can still hold the focus when the save starts.
    const BoxRule number{KeyFilter::Money, QStringLiteral("0"), ZeroRule::Keep, texts::NotValid};
    EnterToNextControl(this);
    for (KindPanel *p : {&m_zkk, &m_czk, &m_jck}) {
        LimitToColumn(p->level->lineEdit(), QStringLiteral("hykjb"));
        LimitToColumn(p->memo, QStringLiteral("bz"));
        AttachInput(p->points, number);
        // The memo is the last box of its panel, so Enter has to lead out of the panel to the
        // common fields, whichever kind is showing.
        EnterMovesFocus(p->memo, ui.Edtsex);
        // The lambda copies the pointer p, which points at a member of this form and stays valid
        // as long as the form does. Capturing the loop variable by reference would leave it
        // dangling.
        connect(p->level, &QComboBox::currentTextChanged, this, [this, p] { refreshDiscount(*p); });
        // The date box follows the check box only when its state changes. Setting an unchecked box
        // to unchecked emits nothing, so code that resets the check box also sets the enabled
        // state itself.
        connect(p->expires, &QCheckBox::toggled, p->expiry, &QWidget::setEnabled);
        if (p->amount) {
            LimitToColumn(p->password, QStringLiteral("hypass"));
            LimitToColumn(p->confirm, QStringLiteral("hypass"));
            LimitToColumn(p->offer->lineEdit(), QStringLiteral("czjcyhms"));
            AttachInput(p->amount, number);
            connect(p->offer, &QComboBox::currentTextChanged, this, [this, p] { refreshOffer(*p); });
        }
    }
    AttachInput(ui.Edtgbf, number);
    EnterMovesFocus(ui.Edtgbf, ui.BtnSave);

    // EdthyklxChange switches the panel and resets the offer and amount, so code that sets the
    // kind box itself blocks this signal.
    connect(ui.Edthyklx, &QComboBox::currentTextChanged, this, &Tfrmhygl_add::EdthyklxChange);
    connect(ui.Edthyname, &QLineEdit::textChanged, this, &Tfrmhygl_add::EdthynameChange);
    connect(ui.BitBtn1, &QToolButton::clicked, this, &Tfrmhygl_add::BitBtn1Click);
    connect(ui.BtnEdthyfz, &QToolButton::clicked, this, &Tfrmhygl_add::EdthyfzButtonClick);
    connect(ui.Btnzdyzdset, &QPushButton::clicked, this, &Tfrmhygl_add::BtnzdyzdsetClick);
    connect(ui.BtnAddphotofiles, &QPushButton::clicked, this, &Tfrmhygl_add::BtnAddphotofilesClick);
    connect(ui.pop_hyglphoto_add, &QAction::triggered, this, &Tfrmhygl_add::BtnAddphotofilesClick);
    connect(ui.Btncamera, &QPushButton::clicked, this, &Tfrmhygl_add::BtncameraClick);
    connect(ui.pop_hyglphoto_pz, &QAction::triggered, this, &Tfrmhygl_add::BtncameraClick);
    connect(ui.Btnclearphoto, &QPushButton::clicked, this, &Tfrmhygl_add::BtnclearphotoClick);
    connect(ui.pop_hyglphoto_clear, &QAction::triggered, this, &Tfrmhygl_add::BtnclearphotoClick);
    connect(ui.BtnSave, &QPushButton::clicked, this, &Tfrmhygl_add::BtnSaveClick);
    connect(ui.BtnExit, &QPushButton::clicked, this, &QDialog::reject);
}

Tfrmhygl_add::~Tfrmhygl_add() = default;

void Tfrmhygl_add::FormShow()
{
    const QSqlDatabase db = DM->ADOC1();
    m_ui->PageControl1->setCurrentIndex(0);
    LoadCustomFieldCaptions();
    const QStringList levels = MemberLevelNames(db);
    // The lists must be filled before showAdding or showModifying runs, because filling a box
    // clears it and would lose the member's stored level and offer.
    for (KindPanel *p : {&m_zkk, &m_czk, &m_jck})
        fillCombo(p->level, levels);
    // The flag selects the offers: false for the stored-value panel, true for the count panel.
    fillCombo(m_czk.offer, MemberOfferNames(db, false));
    fillCombo(m_jck.offer, MemberOfferNames(db, true));
    if (m_mode == MemberEditMode::Add)
        showAdding();
    else
        showModifying();
}

void Tfrmhygl_add::LoadCustomFieldCaptions()
{
    shown([this] {
        const QHash<QString, QString> labels = CustomFieldLabels(DM->ADOC1());
        QLabel *const captions[] = {m_ui->Lblzdy1, m_ui->Lblzdy2, m_ui->Lblzdy3,
                                    m_ui->Lblzdy4, m_ui->Lblzdy5, m_ui->Lblzdy6};
        for (int i = 0; i < 6; ++i) {
            const auto it = labels.constFind(QStringLiteral("zdy%1").arg(i + 1));
            // A field without a label of its own keeps the caption it has. This also runs when the
            // caption settings window signals a change, so the form is updated while that window
            // is still open.
            if (it != labels.cend())
                captions[i]->setText(*it);
        }
    });
}

void Tfrmhygl_add::showAdding()
{
    Ui::Tfrmhygl_add &ui = *m_ui;
    setWindowTitle(QStringLiteral("新增会员信息"));
    const QDate today = Clock::today();
    ui.DTRegdate->setDate(today);
    for (KindPanel *p : {&m_zkk, &m_czk, &m_jck}) {
        p->expiry->setDate(today.addDays(365));
        p->expires->setChecked(false);
        p->expiry->setEnabled(false);
        // An empty level list gives index -1, which means no selection.
        p->level->setCurrentIndex(p->level->count() > 0 ? 0 : -1);
        p->points->setText(QStringLiteral("0"));
        if (p->amount)
            p->amount->setText(QStringLiteral("0.00"));
    }
    ui.Edthyzt->setCurrentIndex(0);
    ui.Edtsex->setCurrentIndex(-1);
    ui.Edtsex->setEditText(QString());
    {
        // The handler is called once by hand below. Relying on the signal would fail when index 0
        // is already current, since no change is reported then and the panel would not be set up.
        const QSignalBlocker block(ui.Edthyklx);
        ui.Edthyklx->setCurrentIndex(0);
    }
    ui.Label36->show();
    ui.Edtgbf->show();
    ui.Edtgbf->setText(QStringLiteral("0"));
    // This shows the panel for the selected kind, picks its first offer and looks up both texts.
    // The amount it resets was already 0.00.
    EdthyklxChange();
    ui.Edthykh->setFocus();
}

void Tfrmhygl_add::showModifying()
{
    Ui::Tfrmhygl_add &ui = *m_ui;
    setWindowTitle(QStringLiteral("修改会员信息"));
    ui.Label36->hide();
    ui.Edtgbf->hide();
    // The card number and kind are fixed for an existing member, and the number button and the fee
    // belong to a new card only.
    ui.Edthykh->setEnabled(false);
    ui.Edthyklx->setEnabled(false);
    ui.BitBtn1->hide();

    const std::optional<MemberRecord> found = LoadMember(DM->ADOC1(), m_card);
    if (!found) {
        ui.BtnSave->setEnabled(false);
        Msg::information(QStringLiteral("没有要修改的会员数据！"));
        // The queued call closes the dialog from the event loop, after FormShow has returned,
        // instead of while it is still being shown. Until then the disabled save button prevents a
        // save without a record.
        QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
        return;
    }
    const MemberRecord &m = *found;
    ui.Edthykh->setText(m.hykh);
    ui.Edthyname->setText(m.hyxm);
    ui.Edtpyjm->setText(m.pyjm); // after the name, whose change proposes initials
    ui.Edthyzt->setCurrentText(m.hyzt);
    {
        // The handler would reset the offer and amount as for a new card; the panel is chosen
        // directly below instead.
        const QSignalBlocker block(ui.Edthyklx);
        ui.Edthyklx->setCurrentText(m.hyklx);
    }
    // A stored kind that is neither stored-value nor count is shown in the discount panel, which
    // is also what visiblePanel falls back to.
    KindPanel *p = m.hyklx == cardkind::StoredValue ? &m_czk : m.hyklx == cardkind::Count ? &m_jck : &m_zkk;
    showPanel(*p);
    // The box is editable, so a level that is no longer in the list still appears as text and is
    // saved back unchanged.
    p->level->setCurrentText(m.hykjb);
    p->points->setText(m.hyjf.toShortest());
    p->memo->setText(m.bz);
    p->autoUpgrade->setChecked(m.zdsj);
    const QDate expiry = DateFromText(m.dqrq);
    // An empty or unreadable expiry text gives an invalid date and is taken as a card that does
    // not expire.
    p->expires->setChecked(expiry.isValid());
    p->expiry->setEnabled(expiry.isValid());
    // A card without an expiry that is given one starts, as a new card does, a year from today.
    p->expiry->setDate(expiry.isValid() ? expiry : Clock::today().addDays(365));
    if (p->amount) {
        p->password->setText(m.hypass);
        p->confirm->setText(m.hypass);
        p->amount->setText(m.knye_cs.toShortest());
        p->offer->setCurrentText(m.czjcyhms);
        p->amountCaption->setText(p == &m_czk ? QStringLiteral("卡内余额：") : QStringLiteral("剩余次数："));
        // The offer and the amount can be seen but not edited here. collectForm still reads both,
        // so SaveMember receives the values loaded above.
        p->offer->setEnabled(false);
        p->amount->setEnabled(false);
        // Setting the text reports a change only if it differs from what the box held. When the
        // stored offer is the first in the list nothing is signalled, so the note is looked up
        // explicitly; the discount below is refreshed for the same reason.
        refreshOffer(*p);
    }
    refreshDiscount(*p);

    ui.Edtsex->setCurrentText(m.hyxb);
    ui.Edtmobile->setText(m.mobile);
    ui.Edtphone->setText(m.phone);
    const QDate birthday = DateFromText(m.birthday);
    ui.DTBirthday->setDate(birthday.isValid() ? birthday : NoBirthday);
    ui.Edtdanwei->setText(m.dwzy);
    ui.Edtemail->setText(m.dzyx);
    ui.Edtzjtype->setText(m.hyzjmc);
    ui.Edtzjhm->setText(m.zjhm);
    ui.Edtqtxx->setText(m.qtxx);
    ui.Edtaddress->setText(m.lxdz);
    const QDate issued = DateFromText(m.bkrq);
    ui.DTRegdate->setDate(issued.isValid() ? issued : Clock::today());
    ui.Edthyfz->setText(m.hyfz);
    QLineEdit *const custom[] = {ui.Edtzdy1, ui.Edtzdy2, ui.Edtzdy3, ui.Edtzdy4, ui.Edtzdy5, ui.Edtzdy6};
    for (int i = 0; i < 6; ++i)
        custom[i]->setText(m.zdy[i]);
    loadStoredPhoto();
    ui.Edthyname->setFocus();
}

void Tfrmhygl_add::showPanel(KindPanel &panel)
{
    m_ui->PanelHost->setCurrentWidget(panel.panel);
}

// The page showing in PanelHost is the one record of which kind is being edited; there is no
// separate variable to keep in step.
Tfrmhygl_add::KindPanel *Tfrmhygl_add::visiblePanel()
{
    for (KindPanel *p : {&m_zkk, &m_czk, &m_jck})
        if (m_ui->PanelHost->currentWidget() == p->panel)
            return p;
    return &m_zkk;
}

void Tfrmhygl_add::refreshDiscount(KindPanel &panel)
{
    shown([&] { panel.discount->setText(LevelDiscountText(DM->ADOC1(), panel.level->currentText())); });
}

void Tfrmhygl_add::refreshOffer(KindPanel &panel)
{
    shown([&] { panel.offerNote->setText(OfferDescription(DM->ADOC1(), panel.offer->currentText())); });
}

void Tfrmhygl_add::EdthyklxChange()
{
    const QString kind = m_ui->Edthyklx->currentText().trimmed();
    KindPanel *p = kind == cardkind::Discount      ? &m_zkk
                   : kind == cardkind::StoredValue ? &m_czk
                   : kind == cardkind::Count       ? &m_jck
                                                   : nullptr;
    // Text that matches none of the three kinds leaves the present panel in place.
    if (!p)
        return;
    showPanel(*p);
    if (p->offer) {
        p->offer->setCurrentIndex(p->offer->count() > 0 ? 0 : -1);
        p->amount->setText(QStringLiteral("0.00"));
        // If the first offer was already selected, setCurrentIndex signals nothing and the note
        // would stay unset, hence the direct call.
        refreshOffer(*p);
    }
    refreshDiscount(*p);
}

void Tfrmhygl_add::EdthynameChange()
{
    const QString name = m_ui->Edthyname->text().trimmed();
    // Initials typed by hand are replaced at the next change of the name, while an emptied name
    // leaves them alone.
    if (!name.isEmpty())
        m_ui->Edtpyjm->setText(GetPinyinCode(name, PinyinInitial));
}

void Tfrmhygl_add::BitBtn1Click()
{
    shown([this] {
        // When no next number comes back, the card number box keeps its content.
        if (const std::optional<QString> next = NextMemberCardNumber(DM->ADOC1()))
            m_ui->Edthykh->setText(*next);
    });
    m_ui->Edthyname->setFocus();
}

void Tfrmhygl_add::EdthyfzButtonClick()
{
    if (!OperatorHasRight(QStringLiteral("base_hyfzset")))
        return;
    Tfrmhyfz picker(HyfzMode::GroupPickMode, this);
    runModal(picker);
    // Leaving the picker without a group keeps the one already entered.
    if (!picker.pickedGroup().isEmpty())
        m_ui->Edthyfz->setText(picker.pickedGroup());
}

void Tfrmhygl_add::BtnzdyzdsetClick()
{
    if (!OperatorHasRight(QStringLiteral("base_zdyset")))
        return;
    Tfrmzdsz captions(ZdszOpenedFrom::CustomFieldsFromMemberForm, this);
    connect(&captions, &Tfrmzdsz::LoadCustomFieldCaptions, this, &Tfrmhygl_add::LoadCustomFieldCaptions);
    runModal(captions);
}

// The picture, its JPEG bytes and the marker describe the same photo and are replaced together.
// Empty bytes with a picture present mean that BtnSaveClick may still have to encode it.
void Tfrmhygl_add::setPicture(const QImage &picture, const QByteArray &jpeg, const QString &marker)
{
    m_ui->Image1->setPicture(picture);
    m_pictureJpeg = jpeg;
    m_ui->Lblphototype->setText(marker);
}

void Tfrmhygl_add::loadStoredPhoto()
{
    const QString folder = MemberPhotoFolder(DM->folder());
    const QString path = MemberPhotoPath(DM->folder(), m_card);
    // A missing folder or file simply means the member has no photo, so nothing is logged or
    // shown.
    if (!QFileInfo(folder).isDir() || !QFileInfo::exists(path))
        return;
    try {
        const PhotoPicture photo = ReadPhotoFile(path);
        setPicture(photo.image, photo.jpeg, QString());
    } catch (const std::exception &e) {
        // An unreadable photo is only logged, so the member's other data can still be edited.
        qCWarning(lcMembers) << "member photo not shown:" << e.what();
    }
}

void Tfrmhygl_add::BtnAddphotofilesClick()
{
    const QString path = FileDialogs::getOpenFileName(this, QStringLiteral("打开"), QString(), PhotoFilter).trimmed();
    // The suffix is compared in lower case, so PHOTO.JPG is accepted too. A cancelled dialog gives
    // an empty path, which matches neither branch and keeps the present picture.
    const QString lower = path.toLower();
    shown([&] {
        if (lower.endsWith(QStringLiteral("jpg")) || lower.endsWith(QStringLiteral("jpeg"))) {
            const PhotoPicture photo = ReadPhotoFile(path);
            setPicture(photo.image, photo.jpeg, QString());
        } else if (lower.endsWith(QStringLiteral("bmp"))) {
            const PhotoPicture photo = ReadPhotoFile(path);
            // A bitmap carries no JPEG bytes; the marker and the path kept in m_chosenBitmap go to
            // PhotoPlanFor at the save. If reading the file throws, this line is not reached and
            // the earlier picture stays.
            setPicture(photo.image, QByteArray(), MarkerChosenBitmap);
            m_chosenBitmap = path;
        }
    });
}

void Tfrmhygl_add::BtncameraClick()
{
    Tfrmhygl_pz camera(this);
    if (!camera.previewProblem().isEmpty()) {
        // Without the camera module there is nothing to take a picture with.
        Msg::error(camera.previewProblem());
        return;
    }
    // A cancelled dialog or a null frame leaves the present picture. The frame has no JPEG bytes
    // yet, so the save decides from the marker whether to encode it.
    if (runModal(camera) == QDialog::Accepted && !camera.savedPicture().isNull())
        setPicture(camera.savedPicture(), QByteArray(), MarkerCameraFrame);
}

void Tfrmhygl_add::BtnclearphotoClick()
{
    // The marker stays: with no picture it no longer matters.
    m_ui->Image1->clear();
    m_pictureJpeg.clear();
}

MemberForm Tfrmhygl_add::collectForm()
{
    const Ui::Tfrmhygl_add &ui = *m_ui;
    // Level, points, memo and expiry come from the panel showing now; what the other two hold is
    // ignored.
    const KindPanel &p = *visiblePanel();
    MemberForm f;
    f.hykh = ui.Edthykh->text();
    f.hyxm = ui.Edthyname->text();
    f.pyjm = ui.Edtpyjm->text();
    f.hyzt = ui.Edthyzt->currentText();
    f.hyklx = ui.Edthyklx->currentText();
    f.hykjb = p.level->currentText();
    f.hyjf = p.points->text();
    f.bz = p.memo->text();
    f.zdsj = p.autoUpgrade->isChecked();
    f.expires = p.expires->isChecked();
    f.dqrq = p.expiry->date();
    // For a discount card the password, amount and offer fields keep the defaults of MemberForm.
    if (p.amount) {
        f.hypass = p.password->text();
        f.surepass = p.confirm->text();
        f.knye_cs = p.amount->text();
        f.czjcyhms = p.offer->currentText();
    }
    f.hyxb = ui.Edtsex->currentText();
    f.mobile = ui.Edtmobile->text();
    f.phone = ui.Edtphone->text();
    // The lowest date is turned back into an empty text here, the reverse of what showModifying
    // does, so 1900-01-01 is not stored as a birthday.
    f.birthday = ui.DTBirthday->date() == NoBirthday ? QString() : dateText(ui.DTBirthday->date());
    f.dwzy = ui.Edtdanwei->text();
    f.dzyx = ui.Edtemail->text();
    f.hyzjmc = ui.Edtzjtype->text();
    f.zjhm = ui.Edtzjhm->text();
    f.qtxx = ui.Edtqtxx->text();
    f.lxdz = ui.Edtaddress->text();
    f.bkrq = ui.DTRegdate->date();
    f.hyfz = ui.Edthyfz->text();
    const QLineEdit *const custom[] = {ui.Edtzdy1, ui.Edtzdy2, ui.Edtzdy3, ui.Edtzdy4, ui.Edtzdy5, ui.Edtzdy6};
    for (int i = 0; i < 6; ++i)
        f.zdy[i] = custom[i]->text();
    f.fee = ui.Edtgbf->text();
    return f;
}

void Tfrmhygl_add::focusRefused(MemberField field)
{
    KindPanel &p = *visiblePanel();
    QWidget *target = nullptr;
    switch (field) {
    case MemberField::None:
        return;
    case MemberField::CardNumber:
        target = m_ui->Edthykh;
        break;
    case MemberField::Name:
        target = m_ui->Edthyname;
        break;
    case MemberField::Status:
        target = m_ui->Edthyzt;
        break;
    case MemberField::Level:
        target = p.level;
        break;
    case MemberField::PasswordConfirm:
        target = p.confirm;
        break;
    case MemberField::Offer:
        // A refused offer belongs to the stored-value panel and a refused count mode to the count
        // panel, so both targets are named directly instead of being taken from the visible panel.
        target = m_ui->Edtyhfs_czk;
        break;
    case MemberField::CountMode:
        target = m_ui->Edtjcms_jck;
        break;
    case MemberField::Points:
        target = p.points;
        break;
    case MemberField::Amount:
        target = p.amount;
        break;
    case MemberField::Fee:
        target = m_ui->Edtgbf;
        break;
    }
    // The target is null when the refused field has no box in the visible panel, such as the
    // amount of a discount card.
    if (target)
        target->setFocus();
}

void Tfrmhygl_add::BtnSaveClick()
{
    // A number or date box the save starts from is checked as if it were left.
    KindPanel &panel = *visiblePanel();
    // The expiry box is disabled while the card has no expiry, and is then skipped. A date that is
    // not accepted ends the save with the form still open.
    for (DateBox *box : {m_ui->DTBirthday, m_ui->DTRegdate, panel.expiry})
        if (box->isEnabled() && !box->acceptTyped())
            return;
    if (!CheckInput(panel.points))
        return;
    // When modifying, the amount is locked and the fee hidden, so the operator could not correct
    // either and they are not checked.
    if (m_mode == MemberEditMode::Add) {
        if (panel.amount && !CheckInput(panel.amount))
            return;
        if (!CheckInput(m_ui->Edtgbf))
            return;
    }

    const MemberForm form = collectForm();
    MemberSaveResult result;
    try {
        const bool hasPicture = m_ui->Image1->hasPicture();
        // Encoding works on a copy, so m_pictureJpeg stays as it was if the save is refused and
        // tried again. Bytes that came with a JPEG file are used as they are, and a picture whose
        // marker ends in bmp is not encoded.
        QByteArray jpeg = m_pictureJpeg;
        if (hasPicture && jpeg.isEmpty() &&
            !m_ui->Lblphototype->text().trimmed().toLower().endsWith(QStringLiteral("bmp")))
            jpeg = EncodeJpeg(m_ui->Image1->picture());
        const PhotoPlan photo = PhotoPlanFor(hasPicture, m_ui->Lblphototype->text(), jpeg, m_chosenBitmap);
        // m_card is the card number the form was opened with, while form.hykh holds what the box
        // shows now.
        result = SaveMember(DM->ADOC1(), m_mode, m_card, form, share::CurrentOperator, DM->folder(), photo);
    } catch (const std::exception &e) {
        Msg::showException(e);
        return;
    }

    // A refusal leaves all entries in place, and the focus goes to the field it names.
    if (const std::optional<MemberRefusal> &r = result.refusal) {
        ShowRefusal(*r);
        focusRefused(r->field);
        return;
    }

    // The key is kept in both modes. After several additions it is that of the last member saved.
    m_savedKey = result.key;
    if (m_mode == MemberEditMode::Add) {
        Msg::information(QStringLiteral("会员〖") + form.hyxm.trimmed() + QStringLiteral("〗信息录入成功！"));
        // At this point the save has not been refused, so a photo problem is reported as a second
        // message and does not keep the form from moving on.
        if (!result.photoProblem.isEmpty())
            Msg::error(result.photoProblem);
        // Adding does not close the dialog; the operator leaves it with the exit button.
        prepareForNextMember();
        return;
    }
    Msg::information(QStringLiteral("该会员信息资料修改成功！"));
    if (!result.photoProblem.isEmpty())
        Msg::error(result.photoProblem);
    accept();
}

void Tfrmhygl_add::prepareForNextMember()
{
    // Kind, level, offer, issue date and fee are not touched, so a series of similar cards can be
    // entered without choosing them again. The expiry date also stays in its box but is switched
    // off.
    Ui::Tfrmhygl_add &ui = *m_ui;
    ui.Edthykh->clear();
    ui.Edthyname->clear();
    // Clearing the name does not clear the initials, since EdthynameChange ignores an empty name.
    ui.Edtpyjm->clear();
    ui.Edthyzt->setCurrentIndex(0);
    KindPanel &p = *visiblePanel();
    p.points->setText(QStringLiteral("0"));
    p.expires->setChecked(false);
    p.expiry->setEnabled(false);
    p.autoUpgrade->setChecked(false);
    p.memo->clear();
    if (p.amount) {
        p.password->clear();
        p.confirm->clear();
        p.amount->setText(QStringLiteral("0"));
    }
    ui.Edtsex->setCurrentIndex(-1);
    ui.Edtsex->setEditText(QString());
    ui.Edtmobile->clear();
    ui.Edtphone->clear();
    ui.DTBirthday->setDate(NoBirthday);
    ui.Edtdanwei->clear();
    ui.Edtemail->clear();
    ui.Edtzjtype->clear();
    ui.Edtzjhm->clear();
    ui.Edtqtxx->clear();
    ui.Edtaddress->clear();
    ui.Edthyfz->clear();
    for (QLineEdit *box : {ui.Edtzdy1, ui.Edtzdy2, ui.Edtzdy3, ui.Edtzdy4, ui.Edtzdy5, ui.Edtzdy6})
        box->clear();
    setPicture(QImage(), QByteArray(), QString());
    // setPicture does not touch the bitmap path, so it is cleared separately; otherwise the last
    // member's file would still be passed to the next save.
    m_chosenBitmap.clear();
    ui.Edthykh->setFocus();
}

} // namespace zv::members
