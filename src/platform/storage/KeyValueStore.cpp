#include "platform/storage/KeyValueStore.h"

#include <cctype>
#include <cmath>
#include <limits>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/storage/Files.h"
#include "platform/storage/StorageDirs.h"

namespace platform {

namespace {

using OJson = nlohmann::ordered_json;

// JSON cannot hold NaN or the infinities, and a stored object could look like a wrapper; both are
// written wrapped: {"$num": "NaN"}, {"$obj": {...}}.
bool looksLikeWrapper(const Json& v) {
    return v.is_object() && v.size() == 1 && (v.contains("$num") || v.contains("$obj"));
}

Json encodeValue(const Json& v) {
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isnan(d)) return Json{{"$num", "NaN"}};
        if (std::isinf(d)) return Json{{"$num", d > 0 ? "Infinity" : "-Infinity"}};
        return v;
    }
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(encodeValue(e));
        return out;
    }
    if (v.is_object()) {
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = encodeValue(it.value());
        if (looksLikeWrapper(v)) return Json{{"$obj", out}};
        return out;
    }
    return v;
}

Json decodeValue(const OJson& v, bool unwrap = true) {
    switch (v.type()) {
        case OJson::value_t::null: return nullptr;
        case OJson::value_t::boolean: return v.get<bool>();
        case OJson::value_t::number_integer: return v.get<std::int64_t>();
        case OJson::value_t::number_unsigned: return v.get<std::uint64_t>();
        case OJson::value_t::number_float: return v.get<double>();
        case OJson::value_t::string: return v.get<std::string>();
        case OJson::value_t::array: {
            Json out = Json::array();
            for (const auto& e : v) out.push_back(decodeValue(e));
            return out;
        }
        case OJson::value_t::object: {
            if (unwrap && v.size() == 1) {
                if (auto it = v.find("$num"); it != v.end() && it->is_string()) {
                    const std::string& s = it->get_ref<const std::string&>();
                    if (s == "Infinity") return std::numeric_limits<double>::infinity();
                    if (s == "-Infinity") return -std::numeric_limits<double>::infinity();
                    return std::numeric_limits<double>::quiet_NaN();
                }
                if (auto it = v.find("$obj"); it != v.end() && it->is_object()) return decodeValue(*it, false);
            }
            Json out = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = decodeValue(it.value());
            return out;
        }
        default: return nullptr;  // binary and discarded values never occur in a parsed text
    }
}

std::string dumpJson(const Json& v) { return v.dump(-1, ' ', false, Json::error_handler_t::replace); }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// KeyValueStore

KeyValueStore::KeyValueStore(std::string name, std::filesystem::path path)
    : name_(std::move(name)), path_(std::move(path)) {
    reload();
}

KeyValueStore& KeyValueStore::open(const std::string& name) {
    return Context::current().single<KeyValueStores>().open(name);
}

std::optional<Json> KeyValueStore::get(const std::string& key) const {
    for (const auto& [k, v] : entries_)
        if (k == key) return v;
    return std::nullopt;
}

Json KeyValueStore::getOr(const std::string& key, Json fallback) const {
    auto v = get(key);
    return v ? std::move(*v) : std::move(fallback);
}

bool KeyValueStore::has(const std::string& key) const { return get(key).has_value(); }

void KeyValueStore::set(const std::string& key, Json value) {
    dirty_ = true;
    writeFailed_ = false;
    for (auto& [k, v] : entries_) {
        if (k == key) {
            v = std::move(value);
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
}

bool KeyValueStore::remove(const std::string& key) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first == key) {
            entries_.erase(it);
            dirty_ = true;
            writeFailed_ = false;
            return true;
        }
    }
    return false;
}

void KeyValueStore::clear() {
    if (!entries_.empty()) {
        dirty_ = true;
        writeFailed_ = false;
    }
    entries_.clear();
}

std::vector<std::string> KeyValueStore::keys() const {
    std::vector<std::string> out;
    for (const auto& e : entries_) out.push_back(e.first);
    return out;
}

bool KeyValueStore::flush(bool force) {
    if (!dirty_ && !force) return true;
    std::string text = encode(entries_);
    if (!jsonNestingWithin(text)) {
        log("[Storage] store \"" + name_ + "\" not written: a value is nested too deeply to be read back");
        writeFailed_ = true;
        return false;
    }
    if (path_.empty() || !writeFile(path_, text)) {
        log("[Storage] store \"" + name_ + "\" not written");
        writeFailed_ = true;
        return false;
    }
    dirty_ = false;
    writeFailed_ = false;
    return true;
}

void KeyValueStore::reload() {
    entries_.clear();
    dirty_ = false;
    writeFailed_ = false;
    std::error_code ec;
    if (path_.empty() || (!std::filesystem::exists(path_, ec) && !ec)) return;  // never written
    auto bytes = readFile(path_);
    if (bytes) {
        std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
        if (auto entries = decode(text)) {
            entries_ = std::move(*entries);
            return;
        }
    }
    // The next write-out would replace the file; it is kept beside the store for whoever can mend it.
    std::filesystem::path aside = path_;
    aside += ".unreadable";
    std::filesystem::rename(path_, aside, ec);
    log("[Storage] store \"" + name_ + "\" unreadable, starting empty; the file is kept as " +
        (ec ? path_.string() + " (" + ec.message() + ")" : aside.string()));
}

std::string KeyValueStore::encode(const std::vector<std::pair<std::string, Json>>& entries) {
    std::string out = "{\n  \"format\": \"cosy-rooms key-value store\",\n  \"version\": 1,\n  \"entries\": {";
    bool first = true;
    for (const auto& [k, v] : entries) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += dumpJson(Json(k));
        out += ": ";
        out += dumpJson(encodeValue(v));
    }
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::optional<std::vector<std::pair<std::string, Json>>> KeyValueStore::decode(std::string_view text) {
    if (!jsonNestingWithin(text)) return std::nullopt;
    OJson doc = OJson::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    auto it = doc.find("entries");
    if (it == doc.end() || !it->is_object()) return std::nullopt;
    std::vector<std::pair<std::string, Json>> out;
    for (auto e = it->begin(); e != it->end(); ++e) out.emplace_back(e.key(), decodeValue(e.value()));
    return out;
}

// ---------------------------------------------------------------------------------------------------
// KeyValueStores

KeyValueStores::KeyValueStores() {
    // The directories first, so that they outlive the stores (singles end in reverse order).
    (void)Context::current().single<StorageDirs>();
    if (Runtime::exists()) {
        runtime_ = &Runtime::current();
        hook_ = runtime_->addFrameHook([this] { flushAll(false); });
    }
}

KeyValueStores::~KeyValueStores() {
    if (runtime_ && Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
    flushAll();
}

std::string KeyValueStores::fileNameFor(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        if (std::isalnum(c) || c == '-' || c == '_' || (c == '.' && !out.empty())) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    if (out.empty()) out = "%00";
    return out + ".json";
}

KeyValueStore& KeyValueStores::open(const std::string& name) {
    auto it = stores_.find(name);
    if (it == stores_.end()) {
        auto path = storagePath(StorageDir::App, "kv/" + fileNameFor(name));
        it = stores_.emplace(name, std::make_unique<KeyValueStore>(name, path.value_or(""))).first;
    }
    return *it->second;
}

bool KeyValueStores::flushAll(bool retryFailed) {
    bool ok = true;
    for (auto& [name, store] : stores_)
        if (store->dirty() && (retryFailed || !store->writeFailed())) ok = store->flush() && ok;
    return ok;
}

void KeyValueStores::forget(const std::string& name) { stores_.erase(name); }

}  // namespace platform
