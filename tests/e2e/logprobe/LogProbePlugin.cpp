// A Qt plug-in that the end-to-end tests load into the real program
// (QT_PLUGIN_PATH + QT_QPA_GENERIC_PLUGINS=tavelologprobe) to read the
// window's log, which is shown only on screen:
// - TAVELO_PROBE_LOG names the file the log text is written to, when the
//   program ends through its event loop and when the probe closes it;
// - TAVELO_PROBE_ACTIVITY names a file that gets each new text of the
//   activity line;
// - TAVELO_PROBE_QUIT_FILE: once that file exists, the probe writes the log
//   and ends the program with exit code 99;
// - TAVELO_PROBE_READY names a file the probe creates once start-up is over
//   and the program's own event loop runs;
// - TAVELO_PROBE_MENU names a file that gets the entries of each popup menu
//   shown (a tray menu, a context menu), one a line: text, tab, "enabled" or
//   "disabled", tab, its place on the screen "x y width height";
// - TAVELO_PROBE_CLOSE_MS: at least that long after start, once the
//   program's own event loop runs, the probe writes the log and ends the program with exit code 99, which tells the
//   test that the program was still running on its own.
// - TAVELO_PROBE_WINDOWS names a file that gets, with the log, the object
//   names of the program's top-level widgets, one a line;
// - TAVELO_PROBE_WIDGETS names a file that gets, once start-up is over, each
//   visible named widget of the main window, one a line: object name, tab,
//   its place in the window "x y width height" (for xdotool's --window);
// - TAVELO_PROBE_STATE names a file that gets, each time a file of the same
//   name with ".request" added appears (the probe deletes it once the state
//   is written), a JSON object of every named widget of the main window, by
//   object name: "kind" ("slider", "checkBox", "combo", "button" for a push
//   button, "toolButton", "label" or "other"), "visible", "enabled",
//   "toolTip", the place in the window "x", "y", "width", "height" (for
//   xdotool's --window), and as the kind has them "text", "minimum" and
//   "maximum" (a slider's range), "checked", "items" (a combo box's);
// - TAVELO_PROBE_MODAL names a file that gets the class and the title of the
//   modal dialog open at the moment (tab between), empty while none is;
// - TAVELO_PROBE_DIALOGS names a file that gets the text of each message box
//   the program shows, one a line; the probe then closes the box, as a user
//   reading it would.

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGenericPlugin>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QSlider>
#include <QThread>
#include <QTimer>

#include <functional>

namespace {

class LogProbe : public QObject {
public:
    LogProbe() {
        connect(qApp, &QCoreApplication::aboutToQuit, this, &LogProbe::writeLog);
        bool ok = false;
        const int closeMs = qEnvironmentVariableIntValue("TAVELO_PROBE_CLOSE_MS", &ok);
        if (ok)
            QTimer::singleShot(closeMs, this, &LogProbe::closeWhenRunning);
        m_activityFile = qEnvironmentVariable("TAVELO_PROBE_ACTIVITY");
        m_quitFile = qEnvironmentVariable("TAVELO_PROBE_QUIT_FILE");
        m_readyFile = qEnvironmentVariable("TAVELO_PROBE_READY");
        m_menuFile = qEnvironmentVariable("TAVELO_PROBE_MENU");
        m_dialogFile = qEnvironmentVariable("TAVELO_PROBE_DIALOGS");
        m_widgetFile = qEnvironmentVariable("TAVELO_PROBE_WIDGETS");
        m_modalFile = qEnvironmentVariable("TAVELO_PROBE_MODAL");
        m_stateFile = qEnvironmentVariable("TAVELO_PROBE_STATE");
        // An end the program carries out itself (a signal, "Exit Tavelo") leaves the log too.
        connect(qApp, &QCoreApplication::aboutToQuit, this, &LogProbe::writeLog);
        if (!m_activityFile.isEmpty() || !m_quitFile.isEmpty() || !m_readyFile.isEmpty() || !m_menuFile.isEmpty() ||
            !m_dialogFile.isEmpty() || !m_widgetFile.isEmpty() || !m_modalFile.isEmpty() || !m_stateFile.isEmpty()) {
            connect(&m_watch, &QTimer::timeout, this, &LogProbe::watch);
            m_watch.start(20);
        }
    }

private:
    // Start-up lets pending events run in between its steps; the probe waits
    // for the program's own event loop, which runs once start-up is over.
    void closeWhenRunning() {
        // A message box has an event loop of its own, also during start-up.
        if (QThread::currentThread()->loopLevel() == 0 || QApplication::activeModalWidget()) {
            QTimer::singleShot(50, this, &LogProbe::closeWhenRunning);
            return;
        }
        writeLog();
        QCoreApplication::exit(99);
        // A loop that was not the program's own (a box closed a moment ago)
        // ends instead: ask again.
        QTimer::singleShot(50, this, &LogProbe::closeWhenRunning);
    }

    void watch() {
        if (!m_readyFile.isEmpty() && !m_ready && QThread::currentThread()->loopLevel() > 0) {
            m_ready = true;
            writeText(m_readyFile, QString());
        }
        if (!m_menuFile.isEmpty()) {
            // Written again when the menu is shown again.
            const QString menu = shownMenu();
            if (!menu.isEmpty() && menu != m_menu)
                writeText(m_menuFile, menu);
            m_menu = menu;
        }
        if (!m_activityFile.isEmpty()) {
            for (QWidget* widget : QApplication::allWidgets()) {
                auto* label = qobject_cast<QLabel*>(widget);
                if (!label || label->objectName() != "activityLabel" || label->text() == m_activity)
                    continue;
                m_activity = label->text();
                QFile out(m_activityFile);
                if (!m_activity.isEmpty() && out.open(QIODevice::Append))
                    out.write(m_activity.toUtf8() + '\n');
            }
        }
        if (!m_widgetFile.isEmpty() && m_ready && !m_widgetsWritten) {
            m_widgetsWritten = true;
            writeText(m_widgetFile, shownWidgets());
        }
        if (!m_stateFile.isEmpty() && QFile::exists(m_stateFile + QStringLiteral(".request"))) {
            writeText(m_stateFile, QString::fromUtf8(QJsonDocument(widgetState()).toJson()));
            QFile::remove(m_stateFile + QStringLiteral(".request"));
        }
        if (!m_modalFile.isEmpty()) {
            QString modal;
            if (QWidget* dialog = QApplication::activeModalWidget(); dialog && dialog->isVisible())
                modal =
                    QString::fromLatin1(dialog->metaObject()->className()) + QLatin1Char('\t') + dialog->windowTitle();
            if (modal != m_modal)
                writeText(m_modalFile, modal);
            m_modal = modal;
        }
        if (!m_dialogFile.isEmpty()) {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
                QFile out(m_dialogFile);
                if (out.open(QIODevice::Append))
                    out.write(box->text().simplified().toUtf8() + '\n');
                box->done(QMessageBox::Ok);
            }
        }
        if (!m_quitFile.isEmpty() && QFile::exists(m_quitFile)) {
            m_watch.stop();
            writeLog();
            QCoreApplication::exit(99);
        }
    }

    // The named widgets of the main window, each with its place in the window.
    static void forEachNamedWidget(const std::function<void(QWidget*, QPoint)>& visit) {
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() != QLatin1String("Form1"))
                continue;
            for (QWidget* widget : top->findChildren<QWidget*>())
                if (!widget->objectName().isEmpty())
                    visit(widget, widget->mapTo(top, QPoint(0, 0)));
        }
    }

    static QString shownWidgets() {
        QString text;
        forEachNamedWidget([&](QWidget* widget, QPoint at) {
            if (widget->isVisible())
                text += QStringLiteral("%1\t%2 %3 %4 %5\n")
                            .arg(widget->objectName())
                            .arg(at.x())
                            .arg(at.y())
                            .arg(widget->width())
                            .arg(widget->height());
        });
        return text;
    }

    static QJsonObject widgetState() {
        QJsonObject state;
        forEachNamedWidget([&](QWidget* widget, QPoint at) {
            QJsonObject shown{{"visible", widget->isVisible()},
                              {"enabled", widget->isEnabled()},
                              {"toolTip", widget->toolTip()},
                              {"x", at.x()},
                              {"y", at.y()},
                              {"width", widget->width()},
                              {"height", widget->height()}};
            if (auto* slider = qobject_cast<QSlider*>(widget)) {
                shown["kind"] = "slider";
                shown["minimum"] = slider->minimum();
                shown["maximum"] = slider->maximum();
            } else if (auto* box = qobject_cast<QCheckBox*>(widget)) {
                shown["kind"] = "checkBox";
                shown["text"] = box->text();
                shown["checked"] = box->isChecked();
            } else if (auto* combo = qobject_cast<QComboBox*>(widget)) {
                QJsonArray items;
                for (int i = 0; i < combo->count(); ++i)
                    items.append(combo->itemText(i));
                shown["kind"] = "combo";
                shown["items"] = items;
            } else if (auto* button = qobject_cast<QAbstractButton*>(widget)) {
                shown["kind"] = qobject_cast<QPushButton*>(button) ? "button" : "toolButton";
                shown["text"] = button->text();
            } else if (auto* label = qobject_cast<QLabel*>(widget)) {
                shown["kind"] = "label";
                shown["text"] = label->text();
            } else {
                shown["kind"] = "other";
            }
            state[widget->objectName()] = shown;
        });
        return state;
    }

    static QString shownMenu() {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return {};
        QString text;
        for (QAction* action : menu->actions()) {
            if (action->isSeparator() || !action->isVisible())
                continue;
            const QRect place(menu->mapToGlobal(menu->actionGeometry(action).topLeft()),
                              menu->actionGeometry(action).size());
            text +=
                QStringLiteral("%1\t%2\t%3 %4 %5 %6\n")
                    .arg(action->text(), action->isEnabled() ? QStringLiteral("enabled") : QStringLiteral("disabled"))
                    .arg(place.x())
                    .arg(place.y())
                    .arg(place.width())
                    .arg(place.height());
        }
        return text;
    }

    static void writeText(const QString& file, const QString& text) {
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
            out.commit();
        }
    }

    void writeLog() {
        writeWindows();
        const QString file = qEnvironmentVariable("TAVELO_PROBE_LOG");
        if (file.isEmpty())
            return;
        QString text;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (auto* memo = qobject_cast<QPlainTextEdit*>(widget); memo && memo->objectName() == "logMemo")
                text += memo->toPlainText();
        }
        QSaveFile out(file);
        if (out.open(QIODevice::WriteOnly)) {
            out.write(text.toUtf8());
            out.commit();
        }
    }

    static void writeWindows() {
        const QString file = qEnvironmentVariable("TAVELO_PROBE_WINDOWS");
        if (file.isEmpty())
            return;
        QString names;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            names += widget->objectName() + QLatin1Char('\n');
        writeText(file, names);
    }

    QTimer m_watch;
    QString m_activityFile;
    QString m_quitFile;
    QString m_activity;
    QString m_readyFile;
    bool m_ready = false;
    QString m_menuFile;
    QString m_menu;
    QString m_dialogFile;
    QString m_widgetFile;
    bool m_widgetsWritten = false;
    QString m_modalFile;
    QString m_modal;
    QString m_stateFile;
};

class LogProbePlugin : public QGenericPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID QGenericPluginFactoryInterface_iid FILE "logprobe.json")
public:
    // The application deletes the objects of its generic plug-ins itself.
    QObject* create(const QString& key, const QString&) override {
        return key == QLatin1String("tavelologprobe") ? new LogProbe : nullptr;
    }
};

} // namespace

#include "LogProbePlugin.moc"
