#pragma once

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace veltaro::testing {

// Runs with TZ set to `zone` (a zone of the test's own, never the machine's), and puts the zone
// in effect before back afterwards.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        if (const char* previous = std::getenv("TZ")) {
            previous_ = previous;
        }
        ::setenv("TZ", zone, 1);
        ::tzset();
    }
    ~ZoneScope() {
        if (previous_) {
            ::setenv("TZ", previous_->c_str(), 1);
        } else {
            ::unsetenv("TZ");
        }
        ::tzset();
    }
    ZoneScope(const ZoneScope&) = delete;
    ZoneScope& operator=(const ZoneScope&) = delete;

private:
    std::optional<std::string> previous_;  // none when TZ was not set
};

}  // namespace veltaro::testing
