#include "editor/dde/CommandSocket.h"

#include "platform/CommandSocket.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QVariant>

#include <algorithm>

namespace zb {

namespace {

bool PeerIsThisUser(qintptr descriptor) {
    return SocketPeerIsThisUser(static_cast<int>(descriptor));
}

// Runs events until the condition holds or the time is up.
template <typename Condition> bool WaitFor(QLocalSocket& socket, int timeoutMs, Condition condition) {
    if (condition()) return true;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::connected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QLocalSocket::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        qint64 left = timeoutMs - clock.elapsed();
        if (left <= 0 || socket.state() == QLocalSocket::UnconnectedState) return condition();
        timer.start(static_cast<int>(left));
        loop.exec();
    }
    return true;
}

} // namespace

QString CommandSocketFolder() {
    return QString::fromStdString(CommandSocketFolderPath(true));
}

QString CommandSocketPath(const QString& service, const QString& topic) {
    return QString::fromStdString(CommandSocketFilePath(service.toStdString(), topic.toStdString(), true));
}

bool IsCommandSocketLive(const QString& path) {
    if (path.isEmpty()) return false;
    QLocalSocket socket;
    socket.connectToServer(path);
    bool live = WaitFor(socket, 2000, [&] { return socket.state() == QLocalSocket::ConnectedState; }) &&
                PeerIsThisUser(socket.socketDescriptor());
    socket.abort();
    return live;
}

std::optional<int> SendCommand(const QString& path, const QString& command, int timeoutMs) {
    if (path.isEmpty() || command.contains(QLatin1Char('\n'))) return std::nullopt;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!WaitFor(socket, timeoutMs, [&] { return socket.state() == QLocalSocket::ConnectedState; }))
        return std::nullopt;
    // Never hand a command to a socket that someone else put in place.
    if (!PeerIsThisUser(socket.socketDescriptor())) return std::nullopt;
    socket.write(command.toUtf8() + '\n');
    socket.flush();
    if (!WaitFor(socket, timeoutMs, [&] { return socket.canReadLine(); })) return std::nullopt;
    QByteArray line = socket.readLine().trimmed();
    bool ok = false;
    int reply = line.toInt(&ok);
    socket.disconnectFromServer();
    return ok ? std::optional<int>(reply) : std::nullopt;
}

CommandServer::CommandServer(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)), server_(new QLocalServer(this)) {
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CommandServer::OnNewConnection);
}

CommandServer::~CommandServer() {
    Close();
}

bool CommandServer::TryListen(const QString& path) {
    if (server_->listen(path)) return true;
    error_ = server_->errorString();
    return false;
}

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
            if (server_->serverError() != QAbstractSocket::AddressInUseError) return Claim::Failed;
            if (!IsCommandSocketLive(path)) {
                // Left behind by a run that ended abruptly.
                QLocalServer::removeServer(path);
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
    maxConnections_ = std::max(1, maxConnections);
    idleTimeoutMs_ = std::max(1, idleTimeoutMs);
}

void CommandServer::OnNewConnection() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!PeerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        if (open_ >= maxConnections_) {
            // Said rather than silently dropped, so the sender knows why nothing happened.
            socket->write(RefusalLine);
            socket->flush();
            socket->disconnectFromServer();
            continue;
        }
        ++open_;
        connect(socket, &QObject::destroyed, this, [this] { --open_; });
        auto* idle = new QTimer(socket);
        idle->setObjectName(QStringLiteral("IdleTimer"));
        idle->setSingleShot(true);
        connect(idle, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        idle->start(idleTimeoutMs_);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
        if (socket->bytesAvailable() > 0) OnReadyRead(socket);
    }
}

void CommandServer::Refuse(QLocalSocket* socket, const char* line) {
    socket->setProperty("zbAnswered", true);
    socket->readAll();
    socket->write(line);
    socket->flush();
    socket->disconnectFromServer();
}

void CommandServer::OnReadyRead(QLocalSocket* socket) {
    if (socket->property("zbAnswered").toBool()) {
        // One command per connection: whatever follows is dropped unread.
        socket->readAll();
        return;
    }
    auto* idle = socket->findChild<QTimer*>(QStringLiteral("IdleTimer"), Qt::FindDirectChildrenOnly);
    // A command of the longest length still fits with its CR LF.
    const QByteArray head = socket->peek(MaxCommandBytes + 2);
    const qsizetype end = head.indexOf('\n');
    if (end < 0) {
        if (socket->bytesAvailable() >= MaxCommandBytes + 2)
            Refuse(socket, TooLongLine);
        else if (idle)
            idle->start(idleTimeoutMs_); // still sending
        return;
    }
    QByteArray line = socket->read(end + 1);
    line.chop(1);
    if (line.endsWith('\r')) line.chop(1);
    if (line.size() > MaxCommandBytes) {
        Refuse(socket, TooLongLine);
        return;
    }
    // The command has arrived: it may wait for its turn and its handler may take as long as
    // it needs (a prompt it opens).
    if (idle) idle->stop();
    socket->setProperty("zbAnswered", true);
    queue_.push_back({socket, QString::fromUtf8(line)});
    // Not from inside the socket's own signal: a client that gives up while its command runs
    // (a question waiting for the user) is deleted meanwhile, and that must not be under its feet.
    if (!running_) QMetaObject::invokeMethod(this, &CommandServer::RunQueue, Qt::QueuedConnection);
}

void CommandServer::RunQueue() {
    if (running_) return;
    running_ = true;
    while (!queue_.empty()) {
        Pending next = queue_.front();
        queue_.pop_front();
        // A command that arrived whole runs even when its sender no longer waits for the reply.
        const int reply = handler_ ? handler_(next.command) : -1;
        if (!next.socket || next.socket->state() != QLocalSocket::ConnectedState) continue;
        next.socket->write(QByteArray::number(reply) + '\n');
        next.socket->flush();
        next.socket->disconnectFromServer();
    }
    running_ = false;
}

} // namespace zb
