#pragma once
// A print button pressed while the list it prints is still being read.
#include "gui/util/dbgrideh.h"
#include "gui/util/modal.h"
#include "gui/util/msgbox.h"

#include <QAbstractButton>
#include <QDialog>
#include <QStringList>
#include <QTimer>

namespace zv::test
{

struct PrintWhileReading {
    int turnsBeforePreview = -1; // turns of the event loop between the press and the preview
    bool readWhenShown = false;  // whether the list had been read when the preview showed
    QStringList dialogs;         // the dialogs shown
    QStringList messages;        // the message boxes' texts
};

inline PrintWhileReading pressPrintWhileReading(QAbstractButton &print, const DBGridEh &list)
{
    PrintWhileReading seen;
    int turns = 0;
    QTimer beat;
    QObject::connect(&beat, &QTimer::timeout, [&] { ++turns; });
    beat.start(0);
    Msg::Recorder rec;
    ModalScript script;
    script.next([&](QDialog &) {
        seen.turnsBeforePreview = turns;
        seen.readWhenShown = !list.isReading();
    });
    print.click();
    beat.stop();
    seen.dialogs = script.shownDialogs();
    seen.messages = rec.texts();
    return seen;
}

} // namespace zv::test
