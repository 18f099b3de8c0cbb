// The signals that end the program from outside, and holding them back for
// a while: where a file and what removes it again at such a signal must
// come and go together, the signal waits, and ends the program as it would
// have once they are in step.
#pragma once

#include <csignal>

namespace cdb2xls {

// Every signal whose default action ends the process and that comes from
// outside: SIGINT, SIGTERM, SIGHUP, but also SIGQUIT, SIGUSR1, SIGALRM,
// SIGXCPU, the real-time signals, ... and SIGABRT as `kill -ABRT` sends it
// (the program's own abort() is not held back: it unblocks SIGABRT first).
// A fault the program raises itself, such as SIGSEGV, is left to its
// default and to the sanitizers.
inline sigset_t endendeSignale() {
    sigset_t signale;
    sigemptyset(&signale);
    for (const int signal : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF,
                             SIGXCPU, SIGXFSZ, SIGPIPE, SIGIO, SIGPWR, SIGSTKFLT}) {
        sigaddset(&signale, signal);
    }
    for (int signal = SIGRTMIN; signal <= SIGRTMAX; ++signal) sigaddset(&signale, signal);
    return signale;
}

class SignaleZurueck {
public:
    SignaleZurueck() {
        const sigset_t signale = endendeSignale();
        ::sigprocmask(SIG_BLOCK, &signale, &bisher_);
    }
    ~SignaleZurueck() { ::sigprocmask(SIG_SETMASK, &bisher_, nullptr); }
    SignaleZurueck(const SignaleZurueck&) = delete;
    SignaleZurueck& operator=(const SignaleZurueck&) = delete;

private:
    sigset_t bisher_;
};

}  // namespace cdb2xls
