/*
 * Keeps one PrefsStore in a function-local static and passes reads, writes and deletes on to it.
 * Open and Close swap or drop that store; the other calls, IsOpen aside, fetch it through Store(),
 * which fills an empty slot, so even asking for Access() or FailedWrites() can create the
 * temporary store.
 */
#include "engine/prefs/PlayerPrefs.h"

#include <memory>

#include "engine/base/Log.h"

namespace engine {

namespace {

struct PlayerPrefsState {
    std::unique_ptr<PrefsStore> store;
    // Separate from store: the temporary store leaves it false, and it stays true when Open had to
    // fall back to memory.
    bool opened = false;
};

PlayerPrefsState& State() {
    static PlayerPrefsState state;
    return state;
}

// Says how much of the run did not reach the file, then closes the store.
void CloseStore(PlayerPrefsState& state) {
    // Read before the reset, since the count dies with the store. A read-only store logs no single
    // failed write, so three refused changes show up only here, as 3.
    if (state.store && state.store->FailedWrites() > 0 && !state.store->IsInMemory()) {
        Log::Warning("Preference store '{0}': {1} change(s) of this run could not be saved",
                     state.store->FilePath().string(), state.store->FailedWrites());
    }
    state.store.reset();
}

}  // namespace

PrefsAccess PlayerPrefs::Open(const std::filesystem::path& directory) {
    PlayerPrefsState& state = State();
    // Close the old store first so a reopen of the same file never sees two
    // connections from this process.
    CloseStore(state);
    state.store = PrefsStore::Open(directory);
    state.opened = true;
    // The read-only and in-memory fallbacks have already logged an error of their own.
    if (state.store->Access() == PrefsAccess::ReadWrite) {
        Log::Info("Preferences stored in '{0}'", state.store->FilePath().string());
    }
    return state.store->Access();
}

void PlayerPrefs::Close() {
    PlayerPrefsState& state = State();
    CloseStore(state);
    state.opened = false;
}

bool PlayerPrefs::IsOpen() {
    return State().opened;
}

PrefsStore& PlayerPrefs::Store() {
    PlayerPrefsState& state = State();
    if (!state.store) {
        Log::Warning(
            "PlayerPrefs used before PlayerPrefs::Open; using a temporary in-memory store whose values "
            "will not be saved");
        state.store = PrefsStore::OpenInMemory();
    }
    // The reference holds only until the next Open or Close, which destroys the store.
    return *state.store;
}

bool PlayerPrefs::SetInt(std::string_view key, int32_t value) {
    return Store().SetInt(key, value);
}

bool PlayerPrefs::SetFloat(std::string_view key, float value) {
    return Store().SetFloat(key, value);
}

bool PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    return Store().SetString(key, value);
}

int32_t PlayerPrefs::GetInt(std::string_view key, int32_t defaultValue) {
    // A key stored as another kind also gives the default: after SetFloat, GetInt returns
    // defaultValue.
    return Store().GetInt(key, defaultValue);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    return Store().GetFloat(key, defaultValue);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    return Store().GetString(key, defaultValue);
}

bool PlayerPrefs::HasKey(std::string_view key) {
    return Store().HasKey(key);
}

std::vector<std::string> PlayerPrefs::KeysStartingWith(std::string_view prefix) {
    std::vector<std::string> keys;
    // All() returns its own copy ordered by key, so keys can be moved out and the result stays
    // sorted. An empty prefix matches every entry.
    for (PrefsStore::Entry& entry : Store().All())
        if (entry.key.starts_with(prefix)) keys.push_back(std::move(entry.key));
    return keys;
}

bool PlayerPrefs::DeleteKey(std::string_view key) {
    return Store().DeleteKey(key);
}

bool PlayerPrefs::DeleteAll() {
    return Store().DeleteAll();
}

bool PlayerPrefs::Save() {
    return Store().Save();
}

PrefsAccess PlayerPrefs::Access() {
    return Store().Access();
}

int32_t PlayerPrefs::FailedWrites() {
    return Store().FailedWrites();
}

}  // namespace engine
