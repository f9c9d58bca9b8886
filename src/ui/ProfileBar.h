#pragma once

// The profile bar: the profiles of the camera shown, loading, saving,
// creating and deleting them, and the no-profile state. It also keeps what
// the last load did, which a hotkey or keypad command reports.

#include "profiles/ProfileEngine.h"

#include <QObject>
#include <QString>

#include <filesystem>
#include <optional>

class QWidget;

namespace tavelo {

class CameraControl;
class LogPanel;
struct MainWindowUi;
class UndoRedo;
struct WindowState;

// What the last load of the profile selected in the profile list did; a
// hotkey or keypad command reports it on the activity line.
struct ProfileLoadReport {
    unsigned serial = 0; // counts the loads
    QString name;        // the profile
    bool loading = false;
    bool loaded = false; // the load ran to its end (a setting the camera refused does not stop it)
    QString problem;     // why it did not, as the log says it
};

// What the profile bar asks of the window.
class ProfileBarHost {
public:
    virtual ~ProfileBarHost() = default;
    // The rows show again what the camera holds now.
    virtual void showCameraInRows(const QString& caller) = 0;
    // The caption names the profile loaded.
    virtual void updateCaption() = 0;
    // A line of a profile load (a refused setting, a camera gone); force
    // mode leaves out a line its previous tick logged.
    virtual void addProfileLoadLine(const QString& text) = 0;
};

class ProfileBar : public QObject {
    Q_OBJECT
public:
    // window: the parent of the bar's messages and questions.
    ProfileBar(QWidget& window, MainWindowUi& ui, WindowState& state, CameraControl& facade, UndoRedo& undoRedo,
               LogPanel& log, ProfileBarHost& host);

    // Lists the profiles of the camera shown and selects the active profile,
    // which loads it (unless the list is filled "listed only").
    void fillProfileList();
    // Applies the profile selected in the profile box to the camera shown.
    // onlyDifferences: write only the settings in which the camera differs
    // from the profile (the force tick).
    void applySelectedProfile(bool onlyDifferences = false);
    // Applies profile name to the camera shown; each setting the camera
    // refuses is logged.
    ProfileApplyResult loadProfile(const QString& name, bool onlyDifferences = false);
    // No profile selected in the box.
    void showNoProfile();

    // What the buttons and the box do.
    void onProfileSelected();
    void reloadProfile();
    void saveAsNewProfile();
    void saveActiveProfile();
    void deleteSelectedProfile();
    void openProfileFolder();

    // The profile list is being refilled (it lets pending events run between
    // its entries): a profile named by a hotkey may not be listed yet.
    bool isFilling() const { return m_filling; }
    // What the last load of the selected profile did.
    const ProfileLoadReport& lastLoad() const { return m_lastLoad; }

    // While one lives, filling the profile list selects the camera's profile
    // without loading it (the camera got it earlier in the same pass).
    class ListedOnly {
    public:
        explicit ListedOnly(ProfileBar& bar) : m_bar(bar), m_was(bar.m_listedOnly) { m_bar.m_listedOnly = true; }
        ~ListedOnly() { m_bar.m_listedOnly = m_was; }
        ListedOnly(const ListedOnly&) = delete;
        ListedOnly& operator=(const ListedOnly&) = delete;

    private:
        ProfileBar& m_bar;
        bool m_was;
    };

signals:
    // A refill of the profile list is complete (the outermost, when refills nest).
    void listFilled();
    // Keep at profile: a profile was applied to the camera shown (loaded,
    // reloaded, a force tick), or the camera shown was saved as a profile.
    void profileApplied(const QString& name);
    void profileSaved(const QString& name);

private:
    bool saveProfile(const QString& name);
    bool acceptProfileName(const QString& name);
    // The file of a profile of the camera shown; nullopt for a name that is no file name.
    std::optional<std::filesystem::path> profilePath(const QString& name) const;
    void addLogLine(const QString& text);

    QWidget& m_window;
    MainWindowUi& m_ui;
    WindowState& m_state;
    CameraControl& m_facade;
    UndoRedo& m_undoRedo;
    LogPanel& m_log;
    ProfileBarHost& m_host;
    bool m_filling = false;
    bool m_listedOnly = false;
    ProfileLoadReport m_lastLoad;
};

} // namespace tavelo
