#pragma once

#include <time.h>

#include <cstdlib>
#include <string>

namespace veltaro::testing {

// Runs with TZ set to `zone` (a zone of the test's own, never the machine's), and puts the zone
// in effect before back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : previous_(std::getenv("TZ")) {
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope() {
        ::setenv("TZ", previous_.c_str(), 1);
        ::tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::string previous_;
};

}  // namespace veltaro::testing
