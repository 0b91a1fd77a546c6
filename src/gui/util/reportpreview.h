#pragma once
#include "gui/util/report.h"

#include <QDialog>
#include <QElapsedTimer>
#include <QPageLayout>

#include <memory>

class QAction;
class QLabel;
class QPrinter;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;
class QToolBar;

namespace zv
{

class PageWorker;
class PageView;

// The preview of a filled form, from which the user prints. Its pages are
// laid out, painted and printed on a thread of their own: the first page
// shows as soon as it is laid out, the others follow with a bar under the
// pages and a button that stops them, and the window keeps turning.
class ReportPreview : public QDialog
{
    Q_OBJECT
public:
    explicit ReportPreview(const ReportTemplate &report, QWidget *parent = nullptr);
    ~ReportPreview() override;

    // Pages laid out so far, and whether that is all of them.
    int pageCount() const;
    bool isLaidOut() const;
    // The paper the pages are laid out on.
    const QPageLayout &pageLayout() const { return m_pageLayout; }
    // The page in the middle of the view (0-based).
    int currentPage() const;
    void showPage(int page);
    // Screen pixels per pixel of the paper at the screen's resolution.
    qreal zoom() const;
    // Stops laying out the pages not laid out yet; those laid out stay.
    void stopLayout();
    // Prints pages from..to (1-based; 0: from the first, to the last) on
    // the printer, beside the window, the bar showing how far it has come
    // and the button stopping it. False when it was stopped or failed.
    bool printTo(QPrinter &printer, int from = 0, int to = 0);

Q_SIGNALS:
    // More pages were laid out (complete: all of them).
    void pagesLaidOut(int count, bool complete);
    // The view shows a page painted anew.
    void pageShown(int page);

protected:
    void reject() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void updateState();
    // The thread laid out more pages.
    void pagesArrived();
    void printClick();
    // The file the print dialog proposes.
    void proposeFile(QPrinter &printer) const;
    void pageImage(int page, const QImage &image);
    void pageChanged(int page);

    std::unique_ptr<PageWorker> m_worker;
    PageView *m_view = nullptr;
    QToolBar *m_tools = nullptr;
    QAction *m_print = nullptr;
    QSpinBox *m_pageNumber = nullptr;
    QLabel *m_pageCount = nullptr;
    QLabel *m_zoomShown = nullptr;
    QWidget *m_busy = nullptr;
    QProgressBar *m_bar = nullptr;
    QPushButton *m_stop = nullptr;
    QLabel *m_stopped = nullptr;
    QTimer *m_poll = nullptr;
    QPageLayout m_pageLayout;
    QElapsedTimer m_stateShown; // since the count and the bar were last brought up to date
    bool m_printing = false;
    int m_printFirst = 0; // the first page of the print under way (0-based)
    int m_printTotal = 0; // its pages; 0: up to the last
    bool m_failureShown = false;
    bool m_closeAfterPrint = false; // closed while printing: once the print has stopped
    int m_shownCount = -1;
    bool m_shownComplete = false;
};

} // namespace zv
