#pragma once

// One running Tavelo per user and data folder. The first ordinary start
// listens on a local socket; a later one finds it, asks it to come to the
// front and ends. Script runs ("-file:", "-silent") and "-help" stay out of
// this (see takesPartInSingleInstance).

#include <QObject>
#include <QString>

#include <optional>

class QLocalServer;

namespace tavelo {

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum class Role {
        First,  // this process listens; it is the running instance
        Second, // another instance runs and was asked to come forward
        Alone   // neither worked (see errorText); run without the guard
    };

    // serverName: a socket name or an absolute socket path.
    explicit SingleInstance(QString serverName, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The socket of this user's instance for a data folder: in
    // $XDG_RUNTIME_DIR when set (private to the user), else in the temporary
    // folder; named with the user id and a digest of the data folder.
    static QString serverNameFor(const QString& dataFolder);

    // Finds the running instance or becomes it. A socket left behind by an
    // instance that ended without cleaning up is removed and taken over; a
    // socket that another user's process listens on is left alone (Alone).
    Role claim();

    const QString& serverName() const { return m_serverName; }
    const QString& errorText() const { return m_error; }

    // The activation token a second start hands over to the running
    // instance with its request (see WindowActivation.h); set before claim().
    void setActivationToken(const QString& token) { m_activationToken = token; }

    // The message a second start sends: "activate", then a space and the
    // token when it has one.
    static QByteArray activateMessage(const QString& token = {});
    // The token of a message; nullopt for a line that is no activate message.
    static std::optional<QString> activationTokenOf(const QByteArray& line);

signals:
    // Another start of the program asked this one to bring its window
    // forward, with the activation token it was started with (or none).
    void activationRequested(const QString& activationToken);

private:
    bool askRunningInstance();
    void acceptConnections();

    QString m_serverName;
    QString m_error;
    QString m_activationToken;
    QLocalServer* m_server = nullptr;
    bool m_foreignSocket = false;
};

} // namespace tavelo
