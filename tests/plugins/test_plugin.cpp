// Plug-ins for the host's tests, one library per kind (TEST_PLUGIN_KIND): every call is written to
// the file named by VELTARO_TEST_PLUGIN_LOG, one line each, so a test can follow the host.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "veltaro/plugin.h"

// The kind is chosen at build time through TEST_PLUGIN_KIND. Each #if below names the kinds that
// change a function, and any kind no #if names behaves as the plain plug-in.
#define KIND_SINGLE 1
#define KIND_SUBMENU 2
#define KIND_THROWING 3
#define KIND_OTHER_CATEGORY 4
#define KIND_OTHER_VERSION 5
#define KIND_CRASH_IN_ENTRY 6
#define KIND_CRASH_IN_REGISTER 7
#define KIND_EXIT_IN_ENTRY 8
#define KIND_BLOCK_IN_REGISTER 9
#define KIND_BLOCK_IN_UNINITIALIZE 10

namespace {

// Holds the value from the latest SetLanguage call. GetName reads it, so the name follows the last
// language set.
int language = 0;

// "<plug-in> <event>[ <value>]".
void Log(const char* event, const int* value = nullptr) {
    // The log is opened in append mode and closed again on every call, so each line reaches the
    // file before a crash or exit that comes right after. Lines from several plug-ins also land in
    // one file in call order. If the variable is unset or the file can't be opened, the line is
    // dropped without a word.
    if (const char* file = std::getenv("VELTARO_TEST_PLUGIN_LOG")) {
        if (FILE* log = std::fopen(file, "a")) {
            std::fprintf(log, "%s %s", TEST_PLUGIN_NAME, event);
            if (value != nullptr) {
                std::fprintf(log, " %d", *value);
            }
            std::fputc('\n', log);
            std::fclose(log);
        }
    }
}

void GetName(void*, char* name, int size) {
    // snprintf cuts the name to size - 1 bytes and terminates it. While the last SetLanguage value
    // is 4, a fixed multi-byte UTF-8 name replaces TEST_PLUGIN_NAME, so a test can see the host
    // pass the language on before it asks for the name.
    std::snprintf(name, static_cast<std::size_t>(size), "%s",
                  language == 4 ? "测试" : TEST_PLUGIN_NAME);
}

void Execute(void*, int id) {
    Log("Execute", &id);
#if TEST_PLUGIN_KIND == KIND_THROWING
    // The line is logged first and then the exception leaves a function that the host calls
    // through its table, so the log shows the call was reached.
    throw std::runtime_error("a plug-in that fails");
#endif
}

void Initialize(void*) {
    Log("Initialize");
}

// What a plug-in that never returns does: it waits for nothing, also across signals.
[[maybe_unused]] void BlockForever(const char* where) {
    Log(where);
    // pause returns after every handled signal; the loop puts the process back to sleep, so only a
    // signal that ends it gets out.
    for (;;) {
        ::pause();
    }
}

// A crash as a bad pointer gives it, the same on every compiler.
[[maybe_unused]] void Crash(const char* where) {
    Log(where);
    // raise delivers SIGSEGV to the calling thread before it returns, so the default action ends
    // the process right after the line is logged.
    std::raise(SIGSEGV);
}

void Uninitialize(void*) {
#if TEST_PLUGIN_KIND == KIND_BLOCK_IN_UNINITIALIZE
    BlockForever("Uninitialize");
#else
    Log("Uninitialize");
#endif
}

const VeltaroMenu* GetMenu(void*) {
#if TEST_PLUGIN_KIND == KIND_SUBMENU
    // The entry with id 0 and no text sits between the second and third items, and the count of 4
    // includes it.
    static const VeltaroMenuItem items[] = {{101, "First", nullptr},
                                            {102, "Second", nullptr},
                                            {0, nullptr, nullptr},
                                            {103, "Third", nullptr}};
    static const VeltaroMenu menu = {4, items};
    return &menu;
#else
    return nullptr;
#endif
}

void GetMenuItemInfo(void*, int id, VeltaroMenuItemInfo* info) {
    // Only item 102 reports state, as disabled and checked, with the mask telling which fields
    // were set. Every other id leaves info untouched.
    if (id == 102) {
        info->mask = VELTARO_ITEM_STATE;
        info->enabled = 0;
        info->checked = 1;
    }
}

void SetLanguage(void*, int value) {
    language = value;
    Log("SetLanguage", &value);
}

#if TEST_PLUGIN_KIND == KIND_OTHER_CATEGORY
// This kind replaces VELTARO_PLUGIN_CATEGORY with a fixed literal, so only the category differs
// from the plain plug-in.
const char* const kCategory = "00000000-0000-0000-0000-000000000000";
#else
const char* const kCategory = VELTARO_PLUGIN_CATEGORY;
#endif

#if TEST_PLUGIN_KIND == KIND_OTHER_VERSION
// One past the host's ABI version, so the version check sees a mismatch while everything else
// matches.
const int kVersion = VELTARO_PLUGIN_ABI_VERSION + 1;
#else
const int kVersion = VELTARO_PLUGIN_ABI_VERSION;
#endif

// The initialiser is positional, so it must follow VeltaroPlugin's field order; the third field is
// left null.
const VeltaroPlugin kPlugin = {kVersion,   kCategory,    nullptr, GetName,         Execute,
                               Initialize, Uninitialize, GetMenu, GetMenuItemInfo, SetLanguage};

}  // namespace

// Returns a pointer to a namespace-scope object that lives as long as the library is loaded; the
// int argument is ignored.
extern "C" const VeltaroPlugin* veltaro_plugin_entry(int) {
#if TEST_PLUGIN_KIND == KIND_CRASH_IN_ENTRY
    Crash("Entry");
#elif TEST_PLUGIN_KIND == KIND_EXIT_IN_ENTRY
    Log("Entry");
    // The Entry line is logged before the exit, so a test can tell the process left here with
    // status 3 rather than crashing.
    std::exit(3);
#endif
    return &kPlugin;
}

extern "C" void veltaro_plugin_register(void) {
#if TEST_PLUGIN_KIND == KIND_CRASH_IN_REGISTER
    Crash("Register");
#elif TEST_PLUGIN_KIND == KIND_BLOCK_IN_REGISTER
    BlockForever("Register");
#else
    Log("Register");
#endif
}
