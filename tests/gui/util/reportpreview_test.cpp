// The preview of a form: its first page shows while the others are still
// being laid out beside the window, which can be stopped; printing runs
// beside the window too.
#include "core/util/errors.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"
#include "gui/util/report.h"
#include "gui/util/reportpages.h"
#include "gui/util/reportpreview.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <atomic>

namespace reportpreview_test
{

using namespace zv;

namespace
{

const QString ListForm =
    QStringLiteral("<html><body><p align=\"center\">单据一览</p>"
                   "<table width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"3\">"
                   "<thead><tr><th>单号</th><th>金额</th></tr></thead>"
                   "<tr id=\"Band_lines\"><td>[no]</td><td align=\"right\">[je]</td></tr>"
                   "<tr><td>合计</td><td align=\"right\" id=\"Meo_sum\"></td></tr></table></body></html>");

// Lines whose reading past the first few thousand waits until the test lets it
// go on, as a slow disk would hold it up.
class HeldLines : public ReportLines
{
public:
    HeldLines(qsizetype count, qsizetype heldFrom) : m_count(count), m_heldFrom(heldFrom) {}
    qsizetype count() const override { return m_count; }
    QList<QMap<QString, QString>> read(qsizetype from, qsizetype n) override
    {
        if (from + n > m_heldFrom) {
            waiting = true;
            QElapsedTimer waited;
            waited.start();
            while (!goOn && waited.elapsed() < 10000)
                QThread::msleep(5);
        }
        QList<QMap<QString, QString>> lines;
        for (qsizetype i = from; i < std::min(m_count, from + n); ++i)
            lines.append({{QStringLiteral("no"), QStringLiteral("XF%1").arg(i)},
                          {QStringLiteral("je"), QStringLiteral("%1.00").arg(i)}});
        return lines;
    }
    std::atomic<bool> waiting{false};
    std::atomic<bool> goOn{false};

private:
    qsizetype m_count;
    qsizetype m_heldFrom;
};

ReportTemplate listForm(const std::shared_ptr<ReportLines> &lines)
{
    ReportTemplate form = ReportTemplate::fromHtml(ListForm);
    form.setLineSource(QStringLiteral("Band_lines"), lines);
    return form;
}

// Turns the event loop until done() holds or ms have gone by.
bool turnUntil(const std::function<bool()> &done, int ms = 10000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QEventLoop loop;
        QTimer::singleShot(10, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return done();
}

// A stopped layout finishes the page under way and lays out no other: the
// pages laid out stay, its bar is gone, and the window says that the pages
// after them are not laid out, and that a print lays them out.
void expectLayoutStopped(const ReportPreview &preview, const QProgressBar &bar)
{
    turnUntil([] { return false; }, 300);
    const int count = preview.pageCount();
    turnUntil([] { return false; }, 300);
    EXPECT_EQ(preview.pageCount(), count);
    EXPECT_FALSE(preview.isLaidOut());
    EXPECT_FALSE(bar.isVisible());
    const auto *note = preview.findChild<QLabel *>(QStringLiteral("LayoutStopped"));
    ASSERT_TRUE(note);
    EXPECT_TRUE(note->isVisible());
    EXPECT_EQ(
        note->text(),
        QStringLiteral("已停止生成页面：只显示了前 %1 页，其余页面没有生成。打印时会生成并打印全部页面。").arg(count));
}

} // namespace

TEST(ReportPreview, TheFirstPageShowsWhileTheRestIsLaidOutAndTheLayoutCanBeStopped)
{
    // Held a few hundred pages on: the view has asked for its first page long before.
    const auto lines = std::make_shared<HeldLines>(1000000, 8000);
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        // The bar and its button show from the first moment, before the first page.
        EXPECT_TRUE(d.findChild<QProgressBar *>(QStringLiteral("LayoutProgress"))->isVisible());
        EXPECT_TRUE(d.findChild<QPushButton *>(QStringLiteral("LayoutStop"))->isVisible());
        bool firstShown = false;
        QObject::connect(&preview, &ReportPreview::pageShown, [&](int page) { firstShown |= page == 0; });
        // The thread waits for the lines; the window goes on turning and shows the first page.
        ASSERT_TRUE(turnUntil([&] { return firstShown && lines->waiting; }));
        EXPECT_FALSE(preview.isLaidOut());
        EXPECT_GT(preview.pageCount(), 0);
        auto *bar = d.findChild<QProgressBar *>(QStringLiteral("LayoutProgress"));
        auto *stop = d.findChild<QPushButton *>(QStringLiteral("LayoutStop"));
        ASSERT_TRUE(bar && stop);
        ASSERT_TRUE(turnUntil([&] { return bar->isVisible(); }));
        EXPECT_LT(bar->value(), bar->maximum() / 100);

        stop->click();
        lines->goOn = true;
        expectLayoutStopped(preview, *bar);
        const int count = preview.pageCount();
        // The pages laid out can be shown.
        preview.showPage(count - 1);
        EXPECT_EQ(preview.currentPage(), count - 1);
        d.reject();
    });
    listForm(lines).preview(nullptr, QStringLiteral("单据一览"));
    EXPECT_EQ(script.shownDialogs(), QStringList{QStringLiteral("ReportPreview")});
}

TEST(ReportPreview, ClosingWhileLinesAreStillReadEndsAtOnce)
{
    const auto lines = std::make_shared<HeldLines>(1000000, 3000);
    QElapsedTimer closing;
    ModalScript script;
    script.next([&](QDialog &d) {
        ASSERT_TRUE(turnUntil([&] { return lines->waiting.load(); }));
        lines->goOn = true;
        closing.start();
        d.reject();
    });
    listForm(lines).preview();
    // A million lines are not laid out before the window closes.
    EXPECT_LT(closing.elapsed(), 3000);
}

TEST(ReportPreview, LinesThatCannotBeReadAreShownAndTheLayoutStops)
{
    class Broken : public ReportLines
    {
    public:
        qsizetype count() const override { return 10; }
        QList<QMap<QString, QString>> read(qsizetype, qsizetype) override { throw DbError(QStringLiteral("磁盘已满")); }
    };
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        ASSERT_TRUE(turnUntil([&] { return !rec.shown().isEmpty(); }));
        EXPECT_EQ(rec.shown().size(), 1);
        EXPECT_EQ(rec.shown()[0].icon, Msg::Icon::Error);
        EXPECT_TRUE(rec.shown()[0].text.contains(QStringLiteral("磁盘已满")));
        EXPECT_EQ(preview.pageCount(), 0);
        EXPECT_FALSE(preview.isLaidOut());
    });
    listForm(std::make_shared<Broken>()).preview();
}

TEST(ReportPreview, PrintsEveryPageBesideTheWindow)
{
    const auto lines = std::make_shared<HeldLines>(400, 1000000);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    ModalScript script;
    int pages = 0;
    bool printed = false;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // Printed before every page has been laid out: the print lays out the rest.
        printed = preview.printTo(printer);
        pages = preview.pageCount();
        EXPECT_TRUE(preview.isLaidOut());
    });
    listForm(lines).preview();
    ASSERT_TRUE(printed);
    EXPECT_GT(pages, 5);
    QFile pdf(file);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(pdf.readAll().count("/Type /Page\n"), pages);
}

// Pages laid out a few milliseconds apart are counted in the window as the
// poll looks at them, not one by one: each count repaints the page number,
// the scroll bar and the bar. The first page and the last count come at once.
TEST(ReportPreview, ThePageCountFollowsThePollNotEachPageLaidOut)
{
    const auto lines = std::make_shared<HeldLines>(8000, 1000000);
    int counted = 0;
    int lastCount = 0;
    qint64 layingMs = 0;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        QElapsedTimer laying;
        laying.start();
        QObject::connect(&preview, &ReportPreview::pagesLaidOut, [&](int count, bool) {
            ++counted;
            lastCount = count;
        });
        // The last count comes with the news of the end, which the window
        // takes a turn or more after the layout has ended.
        EXPECT_TRUE(turnUntil([&] { return preview.isLaidOut() && lastCount == preview.pageCount(); }, 60000))
            << lastCount << " counted of " << preview.pageCount();
        layingMs = laying.elapsed();
    });
    listForm(lines).preview();
    ASSERT_GT(lastCount, 100);
    // About one count a poll (a tenth of a second), the first and the last
    // aside: a page that arrives a poll after the last count is counted at
    // once too, so a loaded machine may see two in one poll, never one a page.
    EXPECT_LE(counted, 2 * (layingMs / 100) + 3) << lastCount << " pages in " << layingMs << " ms";
}

namespace
{

int pdfPageCount(const QString &file)
{
    QFile pdf(file);
    if (!pdf.open(QIODevice::ReadOnly))
        return -1;
    return static_cast<int>(pdf.readAll().count("/Type /Page\n"));
}

} // namespace

TEST(ReportPreview, TheBarSaysWhatItDoesAndEscStopsTheLayoutThenCloses)
{
    const auto lines = std::make_shared<HeldLines>(1000000, 8000);
    ModalScript script;
    bool stillShown = false;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        auto *bar = d.findChild<QProgressBar *>(QStringLiteral("LayoutProgress"));
        ASSERT_TRUE(bar);
        ASSERT_TRUE(turnUntil([&] { return bar->isVisible() && lines->waiting; }));
        EXPECT_TRUE(bar->text().startsWith(QStringLiteral("正在生成第 "))) << bar->text().toStdString();
        EXPECT_TRUE(bar->text().contains(QStringLiteral("/ 1000000 行"))) << bar->text().toStdString();

        // The first Esc stops the layout and leaves the pages laid out to be read.
        QTest::keyClick(&d, Qt::Key_Escape);
        lines->goOn = true;
        expectLayoutStopped(preview, *bar);
        stillShown = d.isVisible();
        // The next closes.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(listForm(lines).preview(), QDialog::Rejected);
    EXPECT_TRUE(stillShown);
}

TEST(ReportPreview, APrintAfterAStoppedLayoutPrintsTheWholeFormWithItsTotals)
{
    const auto lines = std::make_shared<HeldLines>(3000, 200);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    int stoppedAt = 0;
    int pages = 0;
    bool printed = false;
    bool laidOut = false;
    QString lastPage;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        ASSERT_TRUE(turnUntil([&] { return lines->waiting.load(); }));
        preview.stopLayout();
        lines->goOn = true;
        turnUntil([] { return false; }, 200);
        stoppedAt = preview.pageCount();
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        printed = preview.printTo(printer);
        pages = preview.pageCount();
        laidOut = preview.isLaidOut();
    });
    ReportTemplate form = listForm(lines);
    form.setText(QStringLiteral("Meo_sum"), QStringLiteral("4498500.00"));
    form.preview();
    ASSERT_TRUE(printed);
    EXPECT_TRUE(laidOut);
    EXPECT_GT(pages, stoppedAt);
    EXPECT_EQ(pdfPageCount(file), pages);
    // The totals are on the last page printed.
    ReportPages whole(form);
    while (whole.layOutNext()) {
    }
    ASSERT_EQ(whole.pageCount(), pages);
    EXPECT_TRUE(whole.pageTexts(pages - 1).contains(QStringLiteral("4498500.00")));
    EXPECT_TRUE(whole.pageTexts(pages - 1).contains(QStringLiteral("XF2999")));
}

TEST(ReportPreview, APrintStoppedMidwayLeavesNoFile)
{
    const auto lines = std::make_shared<HeldLines>(3000, 1200);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("list.pdf"));
    bool printed = true;
    ModalScript script;
    script.next([&](QDialog &d) {
        auto &preview = static_cast<ReportPreview &>(d);
        auto *stop = d.findChild<QPushButton *>(QStringLiteral("LayoutStop"));
        ASSERT_TRUE(stop);
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(file);
        // The print waits for lines further on; the cashier stops it meanwhile.
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (lines->waiting) {
                stop->click();
                lines->goOn = true;
            }
        });
        watch.start(10);
        printed = preview.printTo(printer);
    });
    listForm(lines).preview();
    EXPECT_FALSE(printed);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}

// The print dialog proposes a file in the folder a print went to last, named
// after the form; a PDF printed there carries the form's title.
TEST(ReportPreview, ThePrintDialogProposesTheFolderChosenLast)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("报表"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString chosen = QDir(folder).filePath(QStringLiteral("一览.pdf"));
    const auto lines = std::make_shared<HeldLines>(30, 1000000);
    QString proposed;
    const auto print = [&](const std::function<void(QDialog &)> &choose) {
        ModalScript script;
        script.next([&](QDialog &d) { d.findChild<QAction *>(QStringLiteral("PreviewPrint"))->trigger(); });
        script.next([&](QDialog &d) {
            EXPECT_TRUE(qobject_cast<QPrintDialog *>(&d));
            auto *file = d.findChild<QLineEdit *>(QStringLiteral("filename"));
            ASSERT_TRUE(file);
            proposed = file->text();
            choose(d);
        });
        listForm(lines).preview(nullptr, QStringLiteral("单据一览"));
    };
    print([&](QDialog &d) {
        auto *printers = d.findChild<QComboBox *>(QStringLiteral("printers"));
        ASSERT_TRUE(printers);
        printers->setCurrentIndex(printers->count() - 1); // Print to File (PDF)
        d.findChild<QLineEdit *>(QStringLiteral("filename"))->setText(chosen);
        d.accept();
    });
    EXPECT_FALSE(proposed.startsWith(folder));
    ASSERT_TRUE(QFile::exists(chosen));
    EXPECT_TRUE(QFile(chosen).size() > 0);

    print([](QDialog &d) { d.reject(); });
    EXPECT_EQ(proposed, QDir(folder).filePath(QStringLiteral("单据一览.pdf")));
}

} // namespace reportpreview_test
