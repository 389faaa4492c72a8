/*
 * Draws the tray clock. A 16 x 16 face is painted from a character pattern. The minute hand and
 * then the hour hand are drawn as lines from pixel (7, 7) to ends computed from the time, so the
 * hour hand covers the minute hand where they cross. ScaledClockPixels enlarges the picture for
 * larger tray slots. SecondsUntilClockChanges uses the same minute-hand end to tell how long the
 * picture stays unchanged.
 */
#include "tray/clock_picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>

namespace veltaro {
namespace {

constexpr PixelPoint kCentre{7, 7};
constexpr int kMinuteHandLength = 6;
constexpr int kHourHandLength = 5;

// Row r, column c paints pixel x = r, y = c. The pattern is symmetric about its diagonal.
constexpr const char* kFacePattern[ClockPicture::kSize] = {
    "0000111111100000", "0001112221110000", "0011222122211000", "0112222322221100",
    "1122222222222110", "1122222222222110", "1222222222222210", "1213222222231210",
    "1222222222222210", "1122222222222110", "1122222222222110", "0112222322221100",
    "0011222122211000", "0001112221110000", "0000111111100000", "0000000000000000",
};

// '0' and any other character give 0, a transparent pixel.
std::uint32_t FaceColour(char code) {
    switch (code) {
        case '1':
            return kClockRim;
        case '2':
            return kClockFace;
        case '3':
            return kClockDot;
        default:
            return 0;
    }
}

// Zero degrees points along +x and y grows downward, so -90 points up. Minute 0 gives cos ≈ 6e-17
// and sin -1, so the end is (7, 1); minute 15 gives (13, 7).
PixelPoint HandEnd(double degrees, int length) {
    const double radians = degrees / 180.0 * std::numbers::pi;
    return {static_cast<int>(std::trunc(std::cos(radians) * length + kCentre.x)),
            static_cast<int>(std::trunc(std::sin(radians) * length + kCentre.y))};
}

void DrawHand(ClockPicture& picture, PixelPoint end, std::uint32_t colour) {
    for (const PixelPoint point : LinePixels(kCentre, end)) {
        picture.Set(point.x, point.y, colour);
    }
}

}  // namespace

PixelPoint MinuteHandEnd(int minute, int second) {
    // Six degrees a minute, with the seconds as a fraction: 30:30 gives 93 degrees.
    return HandEnd((minute + second / 60.0) * 6 - 90, kMinuteHandLength);
}

PixelPoint HourHandEnd(int hour, int minute) {
    // Thirty degrees an hour on a 12-hour face: 15:30 gives 3.5 × 30 - 90 = 15 degrees.
    return HandEnd((hour % 12 + minute / 60.0) * 30 - 90, kHourHandLength);
}

std::vector<PixelPoint> LinePixels(PixelPoint from, PixelPoint to) {
    const int dx = std::abs(to.x - from.x);
    const int dy = std::abs(to.y - from.y);
    const int stepX = to.x < from.x ? -1 : 1;
    const int stepY = to.y < from.y ? -1 : 1;
    const bool xMajor = dx >= dy;
    const int major = xMajor ? dx : dy;
    const int minor = xMajor ? dy : dx;
    std::vector<PixelPoint> pixels;
    PixelPoint at = from;
    // Starting the error at half the major distance rounds the minor axis to the nearest pixel;
    // from (7, 7) to (13, 7) gives x 7 to 12 on row 7, and equal points give no pixels.
    int error = major / 2;
    for (int step = 0; step < major; ++step) {
        pixels.push_back(at);
        (xMajor ? at.x : at.y) += xMajor ? stepX : stepY;
        error -= minor;
        if (error < 0) {
            error += major;
            (xMajor ? at.y : at.x) += xMajor ? stepY : stepX;
        }
    }
    return pixels;
}

ClockPicture DrawClockPicture(int hour, int minute, int second) {
    ClockPicture picture;
    for (int row = 0; row < ClockPicture::kSize; ++row) {
        for (int column = 0; column < ClockPicture::kSize; ++column) {
            picture.Set(row, column, FaceColour(kFacePattern[row][column]));
        }
    }
    DrawHand(picture, MinuteHandEnd(minute, second), kClockMinuteHand);
    DrawHand(picture, HourHandEnd(hour, minute), kClockHourHand);
    return picture;
}

std::vector<std::uint32_t> ScaledClockPixels(const ClockPicture& picture, int size) {
    // Size 48 gives factor 3 and offset 0; size 22 gives factor 1 and offset 3. Below 16 the
    // factor stays 1 and the loops clip the picture.
    const int factor = std::max(1, size / ClockPicture::kSize);
    const int offset = std::max(0, (size - ClockPicture::kSize * factor) / 2);
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size) * size, 0);
    for (int y = 0; y < std::min(size, ClockPicture::kSize * factor); ++y) {
        for (int x = 0; x < std::min(size, ClockPicture::kSize * factor); ++x) {
            pixels[static_cast<std::size_t>((y + offset) * size + x + offset)] =
                picture.At(x / factor, y / factor);
        }
    }
    return pixels;
}

int SecondsUntilClockChanges(int minute, int second) {
    const PixelPoint shown = MinuteHandEnd(minute, second);
    // Looks only within the current minute. At 10:20 with no change before 10:21 it returns 60,
    // the next minute.
    for (int later = second + 1; later < 60; ++later) {
        if (MinuteHandEnd(minute, later) != shown) {
            return later - second;
        }
    }
    // The hour hand and the tooltip move with the minute only.
    return 60 - second;
}

}  // namespace veltaro
