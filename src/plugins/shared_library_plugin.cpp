/*
 * Loads plug-ins from shared libraries and wraps them for the rest of the program. Library owns a
 * dlopen handle, and its opening and closing are both entered in a PluginCallMarker.
 * RegisterPluginLibrary opens a library only for as long as it takes to call its optional register
 * function. LoadPluginLibrary checks what the entry point returns: the contract version, the
 * category and all seven operations. It then hands the open Library to a LibraryPlugin, which
 * keeps it open while the plug-in lives. Every LibraryPlugin call goes through Guarded, which
 * marks the call and turns any thrown exception into a lasting disabled state.
 */
#include "plugins/shared_library_plugin.h"

#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "platform/problem_report.h"
#include "platform/regular_file.h"
#include "veltaro/plugin.h"

namespace veltaro {
namespace {

using EntryPoint = const VeltaroPlugin* (*)(int);
using RegisterFunction = void (*)();

// An open library, closed when the object goes. Opening and closing run the library's own
// constructors and destructors: plug-in code, marked like every call.
class Library {
public:
    Library(const LibraryIdentity& identity, PluginCallMarker& marker)
        : identity_(identity), marker_(marker) {
        // The scope is made before dlopen so that the library's constructors, which run inside
        // dlopen, are entered in the marker too.
        const PluginCallScope scope(marker_, identity_, "dlopen");
        // RTLD_NOW resolves every symbol at once, so a library with an unresolved symbol fails
        // here and not later inside a plug-in call. RTLD_LOCAL keeps its symbols from serving
        // libraries loaded after it.
        handle_ = ::dlopen(identity_.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (handle_ == nullptr) {
            // dlerror may give null, and its text can be replaced by the next loader call, so the
            // text is copied into the string at once.
            const char* reason = ::dlerror();
            loaderError_ = reason != nullptr ? reason : "unknown reason";
        }
    }
    ~Library() {
        // A failed open leaves the handle null, so there is nothing to close and nothing is
        // marked.
        if (handle_ != nullptr) {
            const PluginCallScope scope(marker_, identity_, "dlclose");
            ::dlclose(handle_);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    // Says once on stderr why it did not open, in the loader's words, and gives that reason.
    const std::string& ReportLoaderError() const {
        // The key holds the path, so each failing library gets its own report, while repeated
        // failures of one library are reported once.
        ReportProblemOnce("plugin-load:" + identity_.path.string(),
                          "plug-in " + identity_.path.string() + " not loaded: " + loaderError_);
        return loaderError_;
    }
    // Callers check IsOpen first. A name the library does not export gives null.
    void* Symbol(const char* name) const { return ::dlsym(handle_, name); }
    const LibraryIdentity& Identity() const { return identity_; }
    PluginCallMarker& Marker() const { return marker_; }

private:
    LibraryIdentity identity_;
    PluginCallMarker& marker_;
    void* handle_ = nullptr;
    std::string loaderError_;
};

// Copies a plug-in's C menu into entries, depth first. An item with a submenu becomes a submenu,
// and one with neither text nor submenu becomes a separator. Any other item keeps the kind a fresh
// PluginMenuEntry has. The id and text are copied for every kind, and a null text becomes empty. A
// count of zero or below gives no entries.
std::vector<PluginMenuEntry> EntriesOf(const VeltaroMenu* menu, int depth) {
    std::vector<PluginMenuEntry> entries;
    // Bounded, so that a menu that contains itself can't recurse without end.
    if (menu == nullptr || depth > 8 || menu->items == nullptr) {
        return entries;
    }
    for (int index = 0; index < menu->count; ++index) {
        const VeltaroMenuItem& item = menu->items[index];
        PluginMenuEntry entry;
        if (item.submenu != nullptr) {
            entry.kind = PluginMenuEntry::Kind::kSubmenu;
            entry.children = EntriesOf(item.submenu, depth + 1);
        } else if (item.text == nullptr) {
            entry.kind = PluginMenuEntry::Kind::kSeparator;
        }
        entry.id = item.id;
        entry.text = item.text != nullptr ? item.text : "";
        entries.push_back(std::move(entry));
    }
    return entries;
}

// A plug-in of a shared library; every call goes through Guarded, so that a plug-in that throws
// is disabled instead of taking the program down.
class LibraryPlugin final : public Plugin {
public:
    // Owning the library keeps it loaded while the function table the entry point returned is
    // still called through plugin_.
    LibraryPlugin(std::unique_ptr<Library> library, const VeltaroPlugin& plugin)
        : library_(std::move(library)), plugin_(plugin) {}

    std::string Name() override {
        std::string name;
        Guarded("GetName", [&] {
            // The buffer is zero-filled and the plug-in is offered one byte less than its size, so
            // the name ends in a zero byte even when the plug-in fills everything it is given.
            char buffer[VELTARO_PLUGIN_NAME_BYTES] = {};
            plugin_.GetName(plugin_.self, buffer, sizeof buffer - 1);
            name = buffer;
        });
        // Empty when the plug-in is disabled or this call threw.
        return name;
    }
    void Execute(int id) override {
        Guarded("Execute", [&] { plugin_.Execute(plugin_.self, id); });
    }
    void Initialize() override {
        Guarded("Initialize", [&] { plugin_.Initialize(plugin_.self); });
    }
    void Uninitialize() override {
        Guarded("Uninitialize", [&] { plugin_.Uninitialize(plugin_.self); });
    }
    std::optional<std::vector<PluginMenuEntry>> Menu() override {
        std::optional<std::vector<PluginMenuEntry>> menu;
        Guarded("GetMenu", [&] {
            // A null menu leaves the optional empty, which is not the same as a menu with no
            // items.
            if (const VeltaroMenu* own = plugin_.GetMenu(plugin_.self)) {
                menu = EntriesOf(own, 0);
            }
        });
        return menu;
    }
    PluginItemInfo ItemInfo(int id) override {
        PluginItemInfo result;
        Guarded("GetMenuItemInfo", [&] {
            auto info = std::make_unique<VeltaroMenuItemInfo>();
            // Zeroed first, so any field the plug-in leaves alone reads as zero, and the mask
            // shows only what the plug-in set.
            std::memset(info.get(), 0, sizeof *info);
            plugin_.GetMenuItemInfo(plugin_.self, id, info.get());
            // Ends the text whatever the plug-in wrote, so reading it as a C string stops inside
            // the buffer.
            info->text[sizeof info->text - 1] = '\0';
            // Only the fields the plug-in names in the mask are taken; the rest keep
            // PluginItemInfo's own defaults.
            if ((info->mask & VELTARO_ITEM_TEXT) != 0) {
                result.text = info->text;
            }
            if ((info->mask & VELTARO_ITEM_STATE) != 0) {
                result.enabled = info->enabled != 0;
                result.checked = info->checked != 0;
            }
            if ((info->mask & VELTARO_ITEM_PICTURE) != 0) {
                result.picture.assign(std::begin(info->picture), std::end(info->picture));
            }
        });
        return result;
    }
    void SetLanguage(int language) override {
        Guarded("SetLanguage", [&] { plugin_.SetLanguage(plugin_.self, language); });
    }

    bool Disabled() const override { return failed_; }

private:
    // Once any call has thrown, every later call is skipped. Otherwise the call is marked under
    // `name` while it runs, and a throw of any type sets failed_. When a call is skipped or
    // throws, the value the caller fills is left as it was.
    template <class Call>
    void Guarded(const char* name, Call call) {
        if (failed_) {
            return;
        }
        const PluginCallScope scope(library_->Marker(), library_->Identity(), name);
        try {
            call();
        } catch (...) {
            failed_ = true;
        }
    }

    std::unique_ptr<Library> library_;
    const VeltaroPlugin& plugin_;
    bool failed_ = false;
};

// All seven operations must be present, because LibraryPlugin calls each one without checking for
// null.
bool HasEveryOperation(const VeltaroPlugin& plugin) {
    return plugin.GetName != nullptr && plugin.Execute != nullptr && plugin.Initialize != nullptr &&
           plugin.Uninitialize != nullptr && plugin.GetMenu != nullptr &&
           plugin.GetMenuItemInfo != nullptr && plugin.SetLanguage != nullptr;
}

}  // namespace

// Uses lstat rather than stat, so a symbolic link is refused as not a regular file instead of
// being judged by its target. When the file cannot be examined, the system's error text is
// returned. The owner and mode go to TrustFailure, and an empty result means the file may be
// loaded.
std::string RefusalOfPluginFile(const std::filesystem::path& file) {
    struct stat info {};
    if (::lstat(file.c_str(), &info) != 0) {
        return std::strerror(errno);
    }
    if (!S_ISREG(info.st_mode)) {
        return "not a regular file";
    }
    const std::optional<FileFailure> untrusted = TrustFailure(info.st_uid, info.st_mode);
    return untrusted ? untrusted->Reason() : std::string{};
}

void RegisterPluginLibrary(const LibraryIdentity& library, PluginCallMarker& marker) {
    // The Library lives only inside this function, so the library is closed again as soon as
    // registration returns.
    const Library open(library, marker);
    if (!open.IsOpen()) {
        open.ReportLoaderError();
        return;
    }
    // A library without the register function is skipped, with no report.
    if (auto* registerPlugin =
            reinterpret_cast<RegisterFunction>(open.Symbol("veltaro_plugin_register"))) {
        const PluginCallScope scope(marker, library, "veltaro_plugin_register");
        try {
            registerPlugin();
        } catch (...) {
            // A registration that fails is not noticed, as one that does nothing.
        }
    }
}

PluginLoad LoadPluginLibrary(const LibraryIdentity& library, PluginCallMarker& marker) {
    // Held by a unique_ptr so it can move into the LibraryPlugin. Every early return below closes
    // the library again.
    auto open = std::make_unique<Library>(library, marker);
    if (!open->IsOpen()) {
        return {nullptr, "cannot be loaded: " + open->ReportLoaderError()};
    }
    auto entry = reinterpret_cast<EntryPoint>(open->Symbol("veltaro_plugin_entry"));
    if (entry == nullptr) {
        return {nullptr, "no veltaro_plugin_entry"};
    }
    const VeltaroPlugin* plugin = nullptr;
    // The scope lives inside the try, so it ends before the catch handles a throw.
    try {
        const PluginCallScope scope(marker, library, "veltaro_plugin_entry");
        plugin = entry(VELTARO_PLUGIN_ABI_VERSION);
    } catch (...) {
        return {nullptr, "veltaro_plugin_entry failed"};
    }
    // Null is tested first, because the version is read through the pointer.
    if (plugin == nullptr || plugin->abiVersion != VELTARO_PLUGIN_ABI_VERSION) {
        return {nullptr, "made for another version of the plug-in contract"};
    }
    // A null category is refused before strcmp, which must not be given null.
    if (plugin->category == nullptr ||
        std::strcmp(plugin->category, VELTARO_PLUGIN_CATEGORY) != 0) {
        return {nullptr, "of another plug-in category"};
    }
    if (!HasEveryOperation(*plugin)) {
        return {nullptr, "lacks some of the plug-in operations"};
    }
    // The open library moves into the plug-in, so it stays loaded as long as the plug-in lives.
    return {std::make_unique<LibraryPlugin>(std::move(open), *plugin), {}};
}

}  // namespace veltaro
