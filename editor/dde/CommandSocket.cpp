/*
 * Implements both ends of a per-user local command socket. The folder functions choose a socket
 * folder from environment variables and accept it only as a directory owned by this user with no
 * group or other access. SendCommand and IsCommandSocketLive connect as clients, wait through
 * WaitFor's nested event loop, and check the peer's user before going on. CommandServer claims a
 * path with Listen, which replaces a socket file that nothing answers. For each connection it
 * checks the peer, caps the open connections, runs an idle timer, reads one line, calls the
 * handler and writes its number back.
 */
#include "editor/dde/CommandSocket.h"

#include "platform/SystemFolders.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace zb {

namespace {

// Only a non-empty folder gets the slash, so an empty result still means "unset".
QString WithSlash(QString folder) {
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/'))) folder += QLatin1Char('/');
    return folder;
}

// An unset variable and one set to an empty string both give an empty QString, so "VAR=" falls
// through to the next choice.
QString Env(const char* name) {
    const char* value = std::getenv(name);
    return value && *value ? QString::fromLocal8Bit(value) : QString();
}

// Creates the folder (mode 0700) when missing and makes sure only this user can reach it.
bool MakePrivateFolder(const QString& folder) {
    QByteArray path = folder.toLocal8Bit();
    // Drops the trailing slash so mkdir and lstat name the directory itself; a path of just "/"
    // keeps its slash.
    if (path.endsWith('/') && path.size() > 1) path.chop(1);
    // EEXIST is accepted because the folder may already exist; its type, owner and mode are
    // checked next instead.
    if (::mkdir(path.constData(), 0700) != 0 && errno != EEXIST) return false;
    struct stat st {};
    // lstat rather than stat, so a symbolic link at the path fails S_ISDIR instead of being
    // followed.
    if (::lstat(path.constData(), &st) != 0) return false;
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
    // Any group or other permission bits are removed; if chmod fails, the folder is not used.
    if ((st.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0) return false;
    return true;
}

// The user the process at the other end of a connected local socket runs as.
bool PeerIsThisUser(qintptr descriptor) {
    // A socket without a descriptor counts as another user.
    if (descriptor < 0) return false;
    const int fd = static_cast<int>(descriptor);
#if defined(__linux__)
    // Linux reads the peer's credentials with SO_PEERCRED, other systems with getpeereid; a failed
    // call counts as another user.
    struct ucred cred {};
    socklen_t length = sizeof cred;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &length) != 0) return false;
    return cred.uid == ::geteuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0) return false;
    return uid == ::geteuid();
#endif
}

// Runs events until the condition holds or the time is up.
template <typename Condition> bool WaitFor(QLocalSocket& socket, int timeoutMs, Condition condition) {
    // An already-true condition returns without building a loop.
    if (condition()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // Each of these signals ends one loop run so the condition is checked again; the timer caps
    // each run to the time left.
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        // The time left is worked out anew on each pass: with timeoutMs 2000 and 1500 ms gone, the
        // timer is restarted at 500.
        qint64 left = timeoutMs - clock.elapsed();
        // An unconnected socket sends no further signal, so the condition's current value is
        // returned instead of waiting out the time.
        if (left <= 0 || socket.state() == QLocalSocket::UnconnectedState) return condition();
        timer.start(static_cast<int>(left));
        loop.exec();
    }
    return true;
}

} // namespace

// Each choice is tried only when the earlier ones gave nothing; the user id in the last one keeps
// users apart in a shared temporary folder.
QString CommandSocketFolder() {
    QString folder = WithSlash(Env("ZELBRIN_RUNTIME_DIR"));
    if (folder.isEmpty() && !Env("ZELBRIN_ROOT").isEmpty()) folder = WithSlash(Env("ZELBRIN_ROOT")) + "run/";
    if (folder.isEmpty() && !Env("XDG_RUNTIME_DIR").isEmpty())
        folder = WithSlash(Env("XDG_RUNTIME_DIR")) + "zelbrin/";
    if (folder.isEmpty())
        folder = QString::fromStdString(TempFolder()) + "zelbrin-" + QString::number(::geteuid()) + "/";
    return MakePrivateFolder(folder) ? folder : QString();
}

// Also creates the folder; service "zelbrin" and topic "Form1" give "<folder>zelbrin.Form1".
QString CommandSocketPath(const QString& service, const QString& topic) {
    QString folder = CommandSocketFolder();
    if (folder.isEmpty()) return {};
    return folder + service + "." + topic;
}

bool IsCommandSocketLive(const QString& path) {
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    // Live only if the connect completes within two seconds and the listener runs as this user.
    bool live = WaitFor(socket, 2000, [&] { return socket.state() == QLocalSocket::ConnectedState; }) &&
                PeerIsThisUser(socket.socketDescriptor());
    // abort closes at once and sends nothing, so the probe never carries a command.
    socket.abort();
    return live;
}

std::optional<int> SendCommand(const QString& path, const QString& command, int timeoutMs) {
    // A line feed inside the command would end the request early, since the line feed marks its
    // end.
    if (path.isEmpty() || command.contains(QLatin1Char('\n'))) return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!WaitFor(socket, timeoutMs, [&] { return socket.state() == QLocalSocket::ConnectedState; }))
        return std::nullopt;
    // Never hand a command to a socket that someone else put in place.
    if (!PeerIsThisUser(socket.socketDescriptor())) return std::nullopt;
    socket.write(command.toUtf8() + '\n');
    socket.flush();
    // The same timeoutMs applies again here, so the whole call can wait nearly twice timeoutMs.
    if (!WaitFor(socket, timeoutMs, [&] { return socket.canReadLine(); })) return std::nullopt;
    QByteArray line = socket.readLine().trimmed();
    bool ok = false;
    // A reply that is not a number, such as RefusalLine, fails toInt and gives nothing.
    int reply = line.toInt(&ok);
    socket.disconnectFromServer();
    return ok ? std::optional<int>(reply) : std::nullopt;
}

CommandServer::CommandServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QLocalServer(this)) {
    // Restricts the socket to this user, in addition to the private folder and the peer check.
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CommandServer::OnNewConnection);
}

CommandServer::~CommandServer() {
    Close();
}

// Keeps the server's error text for ErrorText.
bool CommandServer::TryListen(const QString& path) {
    if (server_->listen(path)) return true;
    error_ = server_->errorString();
    return false;
}

// With waitForOtherMs 0, a live editor at the path gives OtherInstance on the first pass;
// otherwise the path is polled every 100 ms until it frees up or the time is spent.
CommandServer::Claim CommandServer::Listen(const QString& path, int waitForOtherMs) {
    error_.clear();
    if (path.isEmpty()) {
        error_ = QStringLiteral("no private folder for the command socket");
        return Claim::Failed;
    }
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!IsCommandSocketLive(path)) {
            if (TryListen(path)) return Claim::Claimed;
            // Only "address in use" can mean a leftover file; any other error is final.
            if (server_->serverError() != QAbstractSocket::AddressInUseError) return Claim::Failed;
            if (!IsCommandSocketLive(path)) {
                // Left behind by a run that ended abruptly.
                QLocalServer::removeServer(path);
                // The leftover file is removed and listening is tried once more.
                return TryListen(path) ? Claim::Claimed : Claim::Failed;
            }
        }
        if (clock.elapsed() >= waitForOtherMs) return Claim::OtherInstance;
        QEventLoop loop;
        QTimer::singleShot(100, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

bool CommandServer::IsListening() const {
    return server_->isListening();
}

QString CommandServer::Path() const {
    return server_->fullServerName();
}

void CommandServer::Close() {
    if (server_->isListening()) server_->close();
}

void CommandServer::SetLimits(int maxConnections, int idleTimeoutMs) {
    // Both limits are clamped to at least 1.
    maxConnections_ = std::max(1, maxConnections);
    idleTimeoutMs_ = std::max(1, idleTimeoutMs);
}

void CommandServer::OnNewConnection() {
    // Drains every pending connection, since one signal may stand for several.
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        // Connected first, so every socket, accepted or refused, is freed once it disconnects.
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Refused sockets are not counted in open_ and get no destroyed hook.
        if (open_ >= maxConnections_) {
            // Said rather than silently dropped, so the sender knows why nothing happened.
            socket->write(RefusalLine);
            socket->flush();
            socket->disconnectFromServer();
            continue;
        }
        ++open_;
        // open_ falls when the socket is destroyed, whether after a disconnect or by the idle
        // timeout.
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        // Parented to the socket so it dies with it; the object name lets OnReadyRead find it.
        auto* idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("IdleTimer"));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(idleTimeoutMs_);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        // Bytes may already be buffered before readyRead was connected, so they are read now.
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void CommandServer::OnReadyRead(QLocalSocket* socket) {
    // After the one reply, further data on the connection is ignored.
    if (socket->property("zbAnswered").toBool()) return;
    auto* idle = socket->findChild<QTimer*>(QStringLiteral("IdleTimer"), Qt::FindDirectChildrenOnly);
    if (!socket->canReadLine()) {
        // Without a whole line, more than MaxCommandBytes buffered drops the client unanswered;
        // less restarts the idle timer.
        if (socket->bytesAvailable() > MaxCommandBytes) {
            socket->abort();
            socket->deleteLater();
        } else if (idle) {
            idle->start(idleTimeoutMs_); // still sending
        }
        return;
    }
    // The command has arrived: its handler may take as long as it needs (a prompt it opens).
    if (idle) idle->stop();
    // Qt's readLine keeps at most maxSize - 1 bytes, so at most MaxCommandBytes are read.
    QByteArray line = socket->readLine(MaxCommandBytes + 1);
    // Strips the line feed, then a carriage return, so CRLF senders work too.
    if (line.endsWith('\n')) line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    // One command per connection.
    socket->setProperty("zbAnswered", true);
    // The handler may run events during which the client disconnects and the socket is deleted;
    // the QPointer is then null.
    QPointer<QLocalSocket> guard(socket);
    int reply = handler_ ? handler_(QString::fromUtf8(line)) : -1;
    // No reply is written once the client has gone.
    if (!guard || guard->state() != QLocalSocket::ConnectedState) return;
    guard->write(QByteArray::number(reply) + '\n');
    guard->flush();
    guard->disconnectFromServer();
}

} // namespace zb
