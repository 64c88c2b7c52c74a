/*
 * Launches child programs with posix_spawnp and keeps the pid of each one it has not yet
 * collected. A successful start adds a pid to that list, and a wait takes it off again: without
 * blocking before the next start and at destruction, or blocking for one chosen pid. The waits
 * name single pids, so children started elsewhere in the process keep their exit status.
 */
#include "platform/device/ProcessLauncher.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace zandor {

ProcessLauncher::~ProcessLauncher() { reapEnded(); }

ProcessLauncher::Started ProcessLauncher::start(const std::string& program,
                                                const std::vector<std::string>& arguments) {
    reapEnded();
    // The pointers lead into program and arguments, so both must stay unchanged until posix_spawnp
    // returns.
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    // The child starts with no blocked signals and default handlers, whatever the game set up
    // for itself (SDL blocks and catches a few).
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes,
                             POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID);

    pid_t pid = -1;
    int result = posix_spawnp(&pid, program.c_str(), nullptr, &attributes, argv.data(), environ);
    posix_spawnattr_destroy(&attributes);
    if (result != 0) return {-1, program + ": " + std::strerror(result)};
    m_children.push_back(pid);
    return {pid, {}};
}

void ProcessLauncher::reapEnded() {
    std::erase_if(m_children, [](int pid) {
        int status = 0;
        // waitpid gives 0 while the child still runs, which keeps it listed; ECHILD means there is
        // nothing left to collect.
        pid_t done = waitpid(pid, &status, WNOHANG);
        return done == pid || (done < 0 && errno == ECHILD);
    });
}

int ProcessLauncher::waitFor(int pid) {
    auto it = std::find(m_children.begin(), m_children.end(), pid);
    if (it == m_children.end()) return -1;
    // Dropped before the wait, since the system may reuse a collected pid and a later call must
    // not wait on it.
    m_children.erase(it);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return -1;
    // A child killed by a signal has no exit status and gives -1 as well.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace zandor
