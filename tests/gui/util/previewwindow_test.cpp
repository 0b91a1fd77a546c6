// Every print preview opens readable and within the screen, its print button
// on the tool bar and not behind the bar's overflow, and closes when asked.
#include "gridfixture.h"
#include "gui/goods/printbarcode.h"
#include "gui/reports/listprint.h"
#include "gui/util/gridprint.h"
#include "gui/util/modal.h"
#include "gui/util/report.h"
#include "gui/util/reportpreview.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QPrintPreviewWidget>
#include <QScreen>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

// Outside any namespace, as the resources' own functions are.
static void initPreviewedForms()
{
    Q_INIT_RESOURCE(test_reports);
}

namespace previewwindow_test
{

using namespace zv;
using zv::test::GridTest;

namespace
{

struct Shown {
    QString name;
    QRect frame;
    QRect available;
    bool printFirst = false;
    bool printVisible = false;
    bool fitsWidth = false;
    qreal zoom = 0;
    bool closes = false; // Esc (or the close button) takes it away
};

// What a preview looks like once it is on the screen.
Shown look(QDialog &d)
{
    Shown s;
    s.name = d.objectName();
    s.frame = d.frameGeometry();
    s.available = d.screen()->availableGeometry();
    const QString print = QCoreApplication::translate("QPrintPreviewDialog", "Print");
    if (auto *bar = d.findChild<QToolBar *>()) {
        const QList<QAction *> actions = bar->actions();
        for (QAction *a : actions) {
            if (a->text() != print)
                continue;
            s.printFirst = a == actions.first();
            QWidget *button = bar->widgetForAction(a);
            s.printVisible = button && button->isVisible() && bar->rect().contains(button->geometry());
        }
    }
    if (auto *qt = d.findChild<QPrintPreviewWidget *>()) {
        s.fitsWidth = qt->zoomMode() == QPrintPreviewWidget::FitToWidth;
        s.zoom = qt->zoomFactor();
    } else if (auto *ours = qobject_cast<ReportPreview *>(&d)) {
        auto *view = d.findChild<QAbstractScrollArea *>(QStringLiteral("ReportPages"));
        // A portrait A4 page: 210 mm at the screen's resolution, less the gaps beside it.
        const qreal page = 210 / 25.4 * view->logicalDpiX() * ours->zoom();
        s.fitsWidth = std::abs(page - (view->viewport()->width() - 24)) <= 2;
        s.zoom = ours->zoom();
    }
    return s;
}

} // namespace

TEST_F(GridTest, EveryPreviewOpensReadableWithinTheScreenWithItsPrintButtonShownAndCloses)
{
    initPreviewedForms();
    openGoods();
    const goods::LabelSheet labels =
        goods::BuildLabelSheet({{QStringLiteral("0001"), QStringLiteral("6901"), QStringLiteral("可乐")}},
                               goods::BarcodeEntry::Code39, goods::LabelContent::Barcode);
    GridPrintOptions options;
    options.title = QStringLiteral("商品资料一览表");
    const struct {
        const char *name;
        std::function<void()> open;
    } previews[] = {
        {"ReportPreview", [] { ReportTemplate(QStringLiteral(":/test-reports/sample.html")).preview(); }},
        {"GridPrintPreview", [&] { PrintPreviewGrid(*grid, options); }},
        {"GridPrintPreview",
         [&] {
             reports::PrintPreviewStatisticsList(*grid, {options, QStringLiteral("统计")});
         }},
        {"LabelPrintPreview", [&] { goods::PreviewLabelSheet(labels); }},
    };
    for (const auto &p : previews) {
        ModalScript script;
        Shown shown;
        script.next([&](QDialog &d) {
            shown = look(d);
            d.reject();
            shown.closes = !d.isVisible();
        });
        p.open();
        ASSERT_EQ(script.shownDialogs(), QStringList{QString::fromLatin1(p.name)});
        SCOPED_TRACE(p.name);
        EXPECT_TRUE(shown.available.contains(shown.frame)) << shown.frame.width() << "x" << shown.frame.height();
        // Most of the screen: Qt's own two thirds showed a page at about a third of its size.
        EXPECT_GE(shown.frame.width(), shown.available.width() * 9 / 10);
        EXPECT_GE(shown.frame.height(), shown.available.height() * 8 / 10);
        EXPECT_TRUE(shown.printFirst);
        EXPECT_TRUE(shown.printVisible);
        EXPECT_TRUE(shown.fitsWidth);
        EXPECT_TRUE(shown.closes);
    }
}

} // namespace previewwindow_test
