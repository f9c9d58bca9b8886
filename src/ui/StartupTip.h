#pragma once

// The tip on the info panel about cameras of one model. It comes once per
// run, after the first start-up pass, unless "Don't show again" is ticked; a
// refresh (the button, a plugged camera) does not bring it back once closed,
// and a tip still open stays open after the pass.

#include <QObject>

namespace tavelo {

struct MainWindowUi;

class StartupTip : public QObject {
    Q_OBJECT
public:
    StartupTip(MainWindowUi& ui, QObject* parent);

    // The start of a pass: the tip out of sight while the window is filled.
    void hideForPass();
    // The end of a pass: the tip where it is due.
    void showAfterPass();

private:
    MainWindowUi& ui;
    bool m_shownThisRun = false;
    bool m_openBeforePass = false;
};

} // namespace tavelo
