// SPDX-License-Identifier: GPL-3.0-or-later
// Ends the game on SIGTERM, SIGINT and SIGHUP (a logout, Ctrl+C, a terminal closed) as its close
// box does.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QWidget>

#ifndef _WIN32
#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

// A signal handler may do next to nothing safely: it writes a byte into a socket, and the event
// loop reads it and closes the window. The program then ends through main(), letting its sound
// go as after the close box, and leaves nothing behind; a modal box open at the time ends too.
class CloseOnSignals : public QObject {
public:
    explicit CloseOnSignals(QWidget& window) : QObject(&window)
    {
#ifndef _WIN32
        if (s_sockets[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_sockets) != 0)
            return;
        auto* notifier = new QSocketNotifier(s_sockets[1], QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [&window] {
            char signal = 0;
            if (::read(s_sockets[1], &signal, 1) != 1)
                return;
            window.close();
            QCoreApplication::quit();
        });
        struct sigaction action {};
        action.sa_handler = Tell;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (const int signal : {SIGTERM, SIGINT, SIGHUP})
            sigaction(signal, &action, nullptr);
#else
        Q_UNUSED(window);
#endif
    }

private:
#ifndef _WIN32
    static void Tell(int)
    {
        const int saved = errno;
        const char byte = 1;
        [[maybe_unused]] const auto written = ::write(s_sockets[0], &byte, 1);
        errno = saved;
    }

    static inline int s_sockets[2] = {-1, -1}; // written by the handler, read by the event loop
#endif
};
