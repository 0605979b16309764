// The editor's local command socket: one per running editor, named from the service (the
// executable's name) and the topic ("Form1"), in a folder that only the user can reach. A
// request is one command text ended by a line feed; the reply is the handler's number as
// text ended by a line feed (0 accepted, -1 unknown, an error number on failure). Start-up
// uses it to find a running editor; the host command channel is built on the same socket.
//
// Security: the folder is created with mode 0700 and refused when it belongs to someone else
// or others can reach it; the socket itself is restricted to the user; both ends check that
// the peer runs as the same user before a command is read or sent.
//
// Ownership: CommandServer is a QObject owned by its parent. Thread affinity: the
// user-interface thread (handlers run there; SendCommand lets events run while it waits).
#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class QLocalServer;
class QLocalSocket;

namespace zb {

// The folder of the sockets, with a final "/": $ZELBRIN_RUNTIME_DIR, else <$ZELBRIN_ROOT>run/,
// else $XDG_RUNTIME_DIR/zelbrin/, else <temporary folder>zelbrin-<uid>/. Empty when it cannot
// be made private to the user.
QString CommandSocketFolder();
// The socket of a service and topic ("zelbrin", "Form1"); empty when there is no folder.
QString CommandSocketPath(const QString& service, const QString& topic = QStringLiteral("Form1"));

// Whether an editor listens at the path (a live socket, not a file left by a crashed run).
bool IsCommandSocketLive(const QString& path);

// Sends one command to the editor at the path and answers its reply; nothing when no editor
// of this user answered within the time. Events keep running while it waits.
std::optional<int> SendCommand(const QString& path, const QString& command, int timeoutMs = 5000);

class CommandServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<int(const QString& command)>;
    explicit CommandServer(Handler handler, QObject* parent = nullptr);
    ~CommandServer() override;

    enum class Claim { Claimed, OtherInstance, Failed };
    // Listens at the path unless another editor already does. A socket file left by a run that
    // ended abruptly is replaced. With waitForOtherMs > 0 (the editor's own restart) a running
    // editor is given that long to end before it counts as another instance.
    Claim Listen(const QString& path, int waitForOtherMs = 0);
    bool IsListening() const;
    QString Path() const;
    // Stops listening and removes the socket.
    void Close();
    // Why the last Listen failed ("" when it did not).
    QString ErrorText() const { return error_; }

    // Longest command accepted; a longer request is dropped unanswered.
    static constexpr qint64 MaxCommandBytes = 64 * 1024;
    // A client that has not sent its whole command this long after connecting (or after its
    // last bytes) is dropped, so idle clients cannot pile up.
    static constexpr int DefaultIdleTimeoutMs = 10000;
    // Connections served at once; a further one is answered RefusalLine and closed.
    static constexpr int DefaultMaxConnections = 32;
    static constexpr const char* RefusalLine = "refused: too many connections\n";

    // Other limits (tests).
    void SetLimits(int maxConnections, int idleTimeoutMs);
    // Connections accepted and not yet closed.
    int OpenConnections() const { return open_; }

private:
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* socket);
    bool TryListen(const QString& path);

    Handler handler_;
    QLocalServer* server_;
    QString error_;
    int maxConnections_ = DefaultMaxConnections;
    int idleTimeoutMs_ = DefaultIdleTimeoutMs;
    int open_ = 0;
};

} // namespace zb
