/*
 * The material library editor's command channel, for host programs and scripts: sends a command
 * text to the editor that this user runs and answers the editor's reply.
 *
 * The conversation is with the editor's main window (service: the editor's program name,
 * "zelbrin"; topic "Form1") over a local socket that only the same user can reach; both ends
 * check that the other runs as that user. A command is a word, optionally followed by one TAB
 * and an argument ("set material\t4140"); the reply is 0 when the command was carried out,
 * -1 for an unknown command, or the number of the error that stopped it. The editor runs the
 * commands one at a time in the order they arrive, each to its end before the next.
 *
 * Texts are UTF-8. The functions are safe to call from any thread; the message of the last
 * call is kept per thread.
 */
#ifndef ZELBRIN_DDE_H
#define ZELBRIN_DDE_H

#include <stddef.h>

#if defined(__GNUC__) || defined(__clang__)
#define ZDDE_API __attribute__((visibility("default")))
#else
#define ZDDE_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Statuses. */
enum {
    ZDDE_OK = 0,              /* the editor answered; its reply is in *reply */
    ZDDE_NO_EDITOR = 1,       /* no editor of this user runs under that service name */
    ZDDE_REFUSED = 2,         /* the channel turned the command away (too long, too many clients) */
    ZDDE_NO_REPLY = 3,        /* no reply within the time, or the connection ended without one */
    ZDDE_INVALID_ARGUMENT = 4 /* a null pointer, or a command holding a line feed */
};

/* The service of the editor as it is installed. */
#define ZDDE_SERVICE "zelbrin"
/* Longest command text the editor accepts, in bytes. */
#define ZDDE_MAX_COMMAND 65536

/*
 * Sends one command and waits for the reply. service: NULL for ZDDE_SERVICE. timeout_ms: how
 * long to wait for the reply (the editor may be busy with an earlier command, or the command
 * may wait for the user); 0 or less waits as long as it takes.
 */
ZDDE_API int zdde_execute(int* reply, const char* service, const char* command, int timeout_ms);

/* Whether an editor of this user answers under the service (1) or not (0). */
ZDDE_API int zdde_editor_running(const char* service);

/* The path of the editor's socket, written into path (size bytes, with the final NUL).
   ZDDE_NO_EDITOR when there is no private folder for it, ZDDE_INVALID_ARGUMENT when it does not
   fit. */
ZDDE_API int zdde_socket_path(char* path, size_t size, const char* service);

/* What the calling thread's last call said: the channel's refusal, why no editor was found,
   ... ("" after success). Valid until the thread's next call. */
ZDDE_API const char* zdde_last_message(void);

#ifdef __cplusplus
}
#endif

#endif /* ZELBRIN_DDE_H */
