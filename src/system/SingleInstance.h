#pragma once

// One running Tavelo per user and data folder. The first ordinary start
// listens on a local socket; a later one finds it, asks it to come to the
// front and ends. Script runs ("-file:", "-silent") and "-help" stay out of
// this (see takesPartInSingleInstance).

#include <QObject>
#include <QString>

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

    // The message a second start sends.
    static QByteArray activateMessage() { return QByteArrayLiteral("activate\n"); }

signals:
    // Another start of the program asked this one to bring its window forward.
    void activationRequested();

private:
    bool askRunningInstance();
    void acceptConnections();

    QString m_serverName;
    QString m_error;
    QLocalServer* m_server = nullptr;
    bool m_foreignSocket = false;
};

} // namespace tavelo
