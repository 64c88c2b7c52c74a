#pragma once

#include <string>

namespace zandor {

// Work that completes over several frames (an asynchronous scene load, a download). Progress runs
// from 0 to 1; a step routine can wait for it or poll it frame by frame.
class LoadOperation {
public:
    float progress() const { return m_progress; }
    bool isDone() const { return m_done; }
    bool failed() const { return !m_error.empty(); }
    const std::string& error() const { return m_error; }

    void reportProgress(float progress) { m_progress = progress; }
    void finish() {
        m_progress = 1.0f;
        m_done = true;
    }
    void fail(std::string error) {
        m_error = std::move(error);
        m_done = true;
    }

private:
    float m_progress = 0.0f;
    bool m_done = false;
    std::string m_error;
};

}  // namespace zandor
