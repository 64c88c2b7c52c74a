// libFuzzer target: any bytes as a replay file. A file is either refused with a reason, or every
// record of it reads back in range and the frames counted match its end record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/replay/ReplayFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    std::optional<zandor::ReplayFile> file = zandor::parseReplay(std::vector<std::uint8_t>(data, data + size), error);
    if (!file) {
        if (error.empty()) std::abort();
        return 0;
    }
    zandor::ReplayCursor cursor(*file);
    std::uint64_t frames = 0;
    bool ended = false;
    for (zandor::ReplayRecord record; cursor.next(record);) {
        if (ended || record.offset + record.size > file->bytes.size()) std::abort();
        if (record.kind == zandor::RecordKind::Frame) {
            ++frames;
            if (!(record.frameSeconds >= 0 && record.frameSeconds <= zandor::kMaxReplayFrameSeconds)) std::abort();
        }
        if (record.kind == zandor::RecordKind::Key && record.key.size() > zandor::kMaxReplayName) std::abort();
        ended = record.kind == zandor::RecordKind::End;
    }
    if (!ended || frames != file->frames) std::abort();
    return 0;
}
