// Where the editor's command socket lives and who may talk on it, without Qt: the editor (which
// listens) and the client library for host programs (which connects) find the same path and
// apply the same checks.
//
// The folder: $ZELBRIN_RUNTIME_DIR, else <$ZELBRIN_ROOT>run/, else $XDG_RUNTIME_DIR/zelbrin/,
// else <temporary folder>zelbrin-<uid>/. The socket: <folder><service>.<topic>, the service
// being the editor's executable name ("zelbrin") and the topic "Form1".
//
// Thread-safe: no state of its own.
#pragma once

#include <string>

namespace zb {

// The topic every window of the editor answers to.
inline constexpr const char* CommandTopic = "Form1";

// The socket folder with a final "/". With `create`, it is made (mode 0700) when missing;
// either way it is answered only when it is a real folder owned by this user that nobody else
// can reach (group and other bits are removed when this user owns it); "" otherwise.
std::string CommandSocketFolderPath(bool create);

// <folder><service>.<topic>; "" when there is no private folder.
std::string CommandSocketFilePath(const std::string& service, const std::string& topic, bool create);

// Whether the process at the other end of a connected local socket runs as this user.
bool SocketPeerIsThisUser(int descriptor);

} // namespace zb
