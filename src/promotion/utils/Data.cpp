/*
 * Reads and writes single entries of one named key-value store. The store is opened by name on
 * each call, so the class keeps no state.
 */
#include "promotion/utils/Data.h"

#include "platform/storage/KeyValueStore.h"

namespace promotion {

void Data::save(const std::string& name, const platform::Json& value) {
    auto& store = platform::KeyValueStore::open(STORE);
    store.set(name, value);
    store.flush();
}

std::optional<platform::Json> Data::load(const std::string& name) { return platform::KeyValueStore::open(STORE).get(name); }

void Data::clear() {
    auto& store = platform::KeyValueStore::open(STORE);
    store.clear();
    store.flush();
}

}  // namespace promotion
