/*
 * Loads one XML data file into a CTessvarXmlParse tree. When the file is missing or does not
 * parse, it falls back to fresh content and, with kMend use, repairs the file on disk.
 * LoadDataDocument reads with owner-or-root trust, then LoadFreshContent fills the tree, then
 * MendDamaged or SaveFresh write to disk. Each path ends in a DataDocumentLoadResult, whose
 * outcome, failure and kept-aside path DataDocumentLoadReport turns into one line for
 * ReportProblem.
 */
#include "xml/data_document.h"

#include "platform/atomic_file.h"
#include "platform/keep_aside.h"
#include "platform/problem_report.h"
#include "platform/regular_file.h"
#include "xml/xml_document.h"

namespace veltaro {
namespace {

// Loads the shipped file when it is usable, else the default text; the bytes to save for a new
// file come back.
std::string LoadFreshContent(CTessvarXmlParse& root, const DataDocumentContent& fresh) {
    // A shipped file is used only if it both reads and parses, and its bytes are returned so that
    // what is saved matches what the tree now holds. Otherwise the default text is loaded and
    // returned, whether or not LoadXml accepts it.
    if (!fresh.shippedFile.empty()) {
        RegularFileContent shipped = ReadRegularFile(fresh.shippedFile, kMaxXmlDocumentBytes);
        if (!shipped.failure && root.LoadFileBytes(shipped.bytes)) {
            return std::move(shipped.bytes);
        }
    }
    root.LoadXml(fresh.defaultText);
    return std::string(fresh.defaultText);
}

DataDocumentLoadResult SaveFresh(const std::filesystem::path& file, std::string_view bytes,
                                 DataDocumentLoad saved, std::filesystem::path keptAside) {
    // The file is replaced as a whole with mode 0600. On failure the kept-aside path still travels
    // in the result, so the report can say where a damaged file went before the save failed.
    const FileResult written = ReplaceFileAtomically(file, bytes, 0600);
    if (!written) {
        return {DataDocumentLoad::kNotSaved, written.failure, std::move(keptAside)};
    }
    return {saved, std::nullopt, std::move(keptAside)};
}

DataDocumentLoadResult MendDamaged(const std::filesystem::path& file, std::string_view fresh,
                                   std::int64_t nowSeconds) {
    // The damaged file is moved aside, under a name derived from nowSeconds, before anything is
    // written. The fresh content therefore only ever takes the place of a file already moved
    // elsewhere.
    KeptAside kept = KeepDamagedFileAside(file, nowSeconds);
    if (kept.failure) {
        // Never overwrite what could not be moved away.
        return {DataDocumentLoad::kDamagedLeft, kept.failure, {}};
    }
    return SaveFresh(file, fresh, DataDocumentLoad::kReplacedDamaged, std::move(kept.aside));
}

}  // namespace

DataDocumentLoadResult LoadDataDocument(CTessvarXmlParse& root, const std::filesystem::path& file,
                                        const DataDocumentContent& fresh, DataDocumentUse use,
                                        std::int64_t nowSeconds) {
    // The plans may shut the computer down: a file another user could have planted is refused.
    const RegularFileContent content =
        ReadRegularFile(file, kMaxXmlDocumentBytes, FileTrust::kOwnOrRoot);
    // A file that reads and parses ends the load here, without touching fresh content or the disk.
    if (!content.failure && root.LoadFileBytes(content.bytes)) {
        return {DataDocumentLoad::kLoaded, std::nullopt, {}};
    }
    // From here on root holds the fresh content in every outcome, whatever then happens on disk.
    const std::string freshBytes = LoadFreshContent(root, fresh);
    const bool mend = use == DataDocumentUse::kMend;
    // Read but not parsed means damaged; only kMend moves it aside and replaces it.
    if (!content.failure) {
        return mend ? MendDamaged(file, freshBytes, nowSeconds)
                    : DataDocumentLoadResult{DataDocumentLoad::kDamaged, std::nullopt, {}};
    }
    // Any read failure other than a missing file leaves the file alone, even with kMend, and
    // carries the failure for the report.
    if (content.failure->fault != FileFault::kMissing) {
        return {DataDocumentLoad::kUnreadable, content.failure, {}};
    }
    // Only a missing file is created, and only with kMend.
    return mend ? SaveFresh(file, freshBytes, DataDocumentLoad::kCreated, {})
                : DataDocumentLoadResult{DataDocumentLoad::kMissing, std::nullopt, {}};
}

std::string DataDocumentLoadReport(const std::filesystem::path& file,
                                   const DataDocumentLoadResult& result) {
    const std::string name = file.string();
    // reason stays empty for outcomes without a failure; each message below that uses it belongs
    // to an outcome that carries one.
    const std::string reason = result.failure ? result.failure->Reason() : "";
    switch (result.outcome) {
        case DataDocumentLoad::kLoaded:
        case DataDocumentLoad::kMissing:
        case DataDocumentLoad::kCreated:
            return {};
        case DataDocumentLoad::kUnreadable:
            return "cannot read " + name + " (" + reason +
                   "); running on the defaults, the file is left as it is";
        case DataDocumentLoad::kDamaged:
            return name + " is damaged (not a well-formed XML document)";
        case DataDocumentLoad::kReplacedDamaged:
            return name + " is damaged (not a well-formed XML document); kept aside as " +
                   result.keptAside.string() + " and replaced by the defaults";
        case DataDocumentLoad::kDamagedLeft:
            return name + " is damaged and cannot be kept aside (" + reason +
                   "); running on the defaults, the file is left as it is";
        case DataDocumentLoad::kNotSaved:
            // A non-empty keptAside tells apart a damaged file that was moved before the save
            // failed from a missing file whose creation failed.
            if (!result.keptAside.empty()) {
                return name + " is damaged; kept aside as " + result.keptAside.string() +
                       ", but the defaults cannot be saved (" + reason + ")";
            }
            return "cannot save " + name + " (" + reason + "); running on the defaults";
    }
    // Reached only for a value outside the enumerators.
    return {};
}

void ReportDataDocumentLoad(const std::filesystem::path& file,
                            const DataDocumentLoadResult& result) {
    if (const std::string report = DataDocumentLoadReport(file, result); !report.empty()) {
        ReportProblem(report);
    }
}

}  // namespace veltaro
