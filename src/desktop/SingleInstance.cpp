#include "desktop/SingleInstance.h"

#include "system/LocalPeer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace tavelo {

namespace {
constexpr int kConnectTimeoutMs = 1000;
constexpr int kTokenLimit = 512;             // launchers' tokens are far shorter
constexpr int kLineLimit = kTokenLimit + 16; // longer than any message a peer sends

// A token goes to the compositor or window manager as it is: printable
// ASCII without spaces, as launchers make them.
bool plausibleToken(const QByteArray& token) {
    if (token.isEmpty() || token.size() > kTokenLimit)
        return false;
    for (const char c : token)
        if (c <= ' ' || c > '~')
            return false;
    return true;
}
} // namespace

QByteArray SingleInstance::activateMessage(const QString& token) {
    const QByteArray bytes = token.toUtf8();
    return plausibleToken(bytes) ? QByteArrayLiteral("activate ") + bytes + '\n' : QByteArrayLiteral("activate\n");
}

std::optional<QString> SingleInstance::activationTokenOf(const QByteArray& line) {
    if (line == QByteArrayLiteral("activate\n"))
        return QString();
    const QByteArray start = QByteArrayLiteral("activate ");
    if (!line.startsWith(start) || !line.endsWith('\n'))
        return std::nullopt;
    const QByteArray token = line.mid(start.size(), line.size() - start.size() - 1);
    if (!plausibleToken(token))
        return QString(); // still a request to come forward, without a usable token
    return QString::fromLatin1(token);
}

SingleInstance::SingleInstance(QString serverName, QObject* parent)
    : QObject(parent), m_serverName(std::move(serverName)) {}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close(); // removes the socket file
}

QString SingleInstance::serverNameFor(const QString& dataFolder) {
    const QByteArray digest =
        QCryptographicHash::hash(QDir::cleanPath(dataFolder).toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    const QString name =
        QStringLiteral("tavelo-%1-%2").arg(QString::fromStdString(currentUserId()), QString::fromLatin1(digest));
    QString folder = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QDir(folder).exists())
        folder = QDir::tempPath();
    return QDir(folder).filePath(name);
}

bool SingleInstance::askRunningInstance() {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(kConnectTimeoutMs))
        return false;
    if (!localPeerIsSameUser(socket.socketDescriptor())) {
        // Someone else's socket under our name: neither ours to talk to nor
        // ours to remove.
        m_error = QStringLiteral("%1 belongs to another user").arg(m_serverName);
        m_foreignSocket = true;
        return false;
    }
    socket.write(activateMessage(m_activationToken));
    const bool sent = socket.waitForBytesWritten(kConnectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(kConnectTimeoutMs);
    return sent;
}

SingleInstance::Role SingleInstance::claim() {
    if (m_server)
        return Role::First;
    // Two starts at the same moment: the lock lets one of them look and
    // listen before the other looks.
    QLockFile lock(m_serverName + QStringLiteral(".lock"));
    lock.setStaleLockTime(5000);
    if (!lock.tryLock(3000)) {
        m_error = QStringLiteral("Could not lock %1.lock").arg(m_serverName);
        return askRunningInstance() ? Role::Second : Role::Alone;
    }
    if (askRunningInstance())
        return Role::Second;
    if (m_foreignSocket)
        return Role::Alone;
    // Nobody answers: a socket still there was left by an instance that ended
    // without cleaning up.
    QLocalServer::removeServer(m_serverName);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_serverName)) {
        m_error = QStringLiteral("Could not listen on %1: %2").arg(m_serverName, m_server->errorString());
        delete m_server;
        m_server = nullptr;
        return Role::Alone;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::acceptConnections);
    return Role::First;
}

void SingleInstance::acceptConnections() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        const auto readMessages = [this, socket] {
            while (socket->canReadLine()) {
                const QByteArray line = socket->readLine(kLineLimit);
                if (const auto token = activationTokenOf(line))
                    emit activationRequested(*token);
            }
            if (socket->bytesAvailable() > kLineLimit)
                socket->abort(); // not one of ours
        };
        connect(socket, &QLocalSocket::readyRead, this, readMessages);
        readMessages(); // what arrived before the connection was taken
    }
}

} // namespace tavelo
