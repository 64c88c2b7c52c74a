#pragma once

#include <string>
#include <vector>

namespace zandor {

// Starts programs without a shell: the program is looked up on PATH and every argument reaches
// it as one argv element, byte for byte, so no character in an argument can run a command.
// Children run in a session of their own (a browser outlives the game and ignores its Ctrl-C)
// and are reaped without blocking. Main thread only.
class ProcessLauncher {
public:
    ProcessLauncher() = default;
    ProcessLauncher(const ProcessLauncher&) = delete;
    ProcessLauncher& operator=(const ProcessLauncher&) = delete;
    ~ProcessLauncher();  // reaps children that have ended; the others are left to run

    struct Started {
        int pid = -1;       // -1 when it could not be started
        std::string error;  // why not
        explicit operator bool() const { return pid > 0; }
    };
    Started start(const std::string& program, const std::vector<std::string>& arguments);

    // Waits for children that have ended, so none stays a zombie. Called by start().
    void reapEnded();
    // Waits for one child to end and gives its exit status (-1 when it is not ours). For tests.
    int waitFor(int pid);

private:
    std::vector<int> m_children;
};

}  // namespace zandor
