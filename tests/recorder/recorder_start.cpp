// One start of the program's recorder, for the crash-point tests: the merge of the earlier runs
// and the take-over of the heartbeat files, with a clock of the test's choosing.
// Usage: recorder_start DATA_FOLDER STAND_IN_FOLDER BOOT_TAG UPTIME_MS NOW_SECONDS
#include <cstdlib>

#include "fake_clock.h"
#include "recorder/run_log.h"

int main(int argc, char** argv) {
    if (argc != 6) {
        return 2;
    }
    const veltaro::testing::FakeClock clock(std::strtoll(argv[5], nullptr, 10),
                                            std::strtoull(argv[4], nullptr, 10));
    veltaro::LoadRunLog(clock, static_cast<std::uint32_t>(std::strtoul(argv[3], nullptr, 0)),
                        argv[1], argv[2]);
    return 0;
}
