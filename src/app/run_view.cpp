/*
 * Turns a chosen run into what the history panel shows, and supplies the panel's captions in
 * either language.
 */
#include "app/run_view.h"

#include "platform/interface_language.h"
#include "web/product.h"

namespace veltaro {

std::optional<RunViewContent> RunViewOf(const PastRuns& pastRuns, const RunRecord& currentRun,
                                        int viewedRun, int language, std::string_view liveRunNote) {
    std::optional<HistoryLines> lines =
        HistoryLinesOfRun(pastRuns, currentRun, viewedRun, language, liveRunNote);
    if (!lines) {
        return std::nullopt;
    }
    // With 3 past runs the live run is 4. Viewing run 4 gives live true, back true and forward
    // false; viewing run 1 gives back false and forward true.
    const int live = LiveRunOrdinal(pastRuns);
    return RunViewContent{std::move(*lines), viewedRun == live, viewedRun > 1, viewedRun < live};
}

HistoryCaptions HistoryCaptionsFor(int language) {
    if (ShowsChineseTexts(language)) {
        return {"上一次(&L)",
                "下一次(&N)",
                "本次(&T)",
                "关闭(&C)",
                "作者: " + std::string(kAuthorNameChinese),
                "选择一次运行",
                "使用统计..."};
    }
    return {
        "&Last Time",   "&Next Time", "&This Time", "&Close", "Author: " + std::string(kAuthorName),
        "Choose a run", "Usage..."};
}

}  // namespace veltaro
