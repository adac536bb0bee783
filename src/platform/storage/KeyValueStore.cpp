#include "platform/storage/KeyValueStore.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "platform/core/Context.h"
#include "platform/core/Log.h"
#include "platform/core/Utf8.h"
#include "platform/storage/Files.h"
#include "platform/storage/StorageDirs.h"

namespace platform {

namespace {

using OJson = nlohmann::ordered_json;

// decode() refuses a text whose "format" differs from this, so changing it makes files already
// written unreadable and gets them set aside.
constexpr const char* kFormat = "cosy-rooms key-value store";

// JSON cannot hold NaN or the infinities, nor text that is not UTF-8 (a popup script may hand over
// any bytes), and a stored object could look like a wrapper; all are written wrapped:
// {"$num": "NaN"}, {"$bytes": "..."} (each byte as the character of that number),
// {"$pairs": [[name, value], ...]} (an object with such a name), {"$obj": {...}}.
bool looksLikeWrapper(const Json& v) {
    // Only a one-member object can be mistaken for a wrapper, since decodeValue unwraps nothing
    // larger: {"$num": "NaN", "x": 2} needs no escape. A wrapper name added to decodeValue has to
    // be added here too, or a stored object of that shape would come back as something else.
    return v.is_object() && v.size() == 1 &&
           (v.contains("$num") || v.contains("$obj") || v.contains("$bytes") || v.contains("$pairs"));
}

// Turns each byte into the UTF-8 form of the character with that number, so the result is valid
// JSON text. Bytes below 0x80 stay as they are; 0xE9 becomes 0xC0 | 3 = 0xC3 followed by 0x80 |
// 0x29 = 0xA9.
std::string bytesAsLatin1(const std::string& bytes) {
    std::string out;
    for (unsigned char c : bytes) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// The bytes back from their characters; none when a character is past U+00FF (not our wrapper).
std::optional<std::string> latin1AsBytes(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if ((c == 0xC2 || c == 0xC3) && i + 1 < text.size()) {
            // Lead bytes 0xC2 and 0xC3 cover exactly U+0080 to U+00FF. 0xC3 0xA9 gives (3 << 6) |
            // 0x29 = 0xE9, and ++i consumes the second byte.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(text[++i]) & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

Json encodeText(const std::string& s) { return isValidUtf8(s) ? Json(s) : Json{{"$bytes", bytesAsLatin1(s)}}; }

Json encodeValue(const Json& v) {
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isnan(d)) return Json{{"$num", "NaN"}};
        if (std::isinf(d)) return Json{{"$num", d > 0 ? "Infinity" : "-Infinity"}};
        return v;
    }
    if (v.is_string()) return encodeText(v.get_ref<const std::string&>());
    if (v.is_array()) {
        Json out = Json::array();
        for (const auto& e : v) out.push_back(encodeValue(e));
        return out;
    }
    if (v.is_object()) {
        // A single ill-formed name moves the whole object to the $pairs form, because a JSON
        // member name must be text and cannot itself be a wrapper, while an element of a pair can.
        bool plainNames = std::all_of(v.items().begin(), v.items().end(), [](const auto& e) { return isValidUtf8(e.key()); });
        if (!plainNames) {
            Json pairs = Json::array();
            for (auto it = v.begin(); it != v.end(); ++it) pairs.push_back(Json::array({encodeText(it.key()), encodeValue(it.value())}));
            return Json{{"$pairs", pairs}};
        }
        Json out = Json::object();
        for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = encodeValue(it.value());
        // The members are encoded already; this layer only tells decodeValue to take the name
        // literally. A stored {"$num": "NaN"} is written as {"$obj": {"$num": "NaN"}} and returns
        // as an object, not as a number.
        if (looksLikeWrapper(v)) return Json{{"$obj", out}};
        return out;
    }
    return v;
}

// Takes the texts out of the parsed document rather than copying them: a stored script is held once.
Json decodeValue(OJson& v, bool unwrap = true) {
    switch (v.type()) {
        case OJson::value_t::null: return nullptr;
        case OJson::value_t::boolean: return v.get<bool>();
        case OJson::value_t::number_integer: return v.get<std::int64_t>();
        case OJson::value_t::number_unsigned: return v.get<std::uint64_t>();
        case OJson::value_t::number_float: return v.get<double>();
        case OJson::value_t::string: return std::move(v.get_ref<std::string&>());
        case OJson::value_t::array: {
            Json out = Json::array();
            for (auto& e : v) out.push_back(decodeValue(e));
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
                if (auto it = v.find("$bytes"); it != v.end() && it->is_string())
                    if (auto bytes = latin1AsBytes(it->get_ref<const std::string&>())) return *bytes;
                if (auto it = v.find("$pairs"); it != v.end() && it->is_array()) {
                    // Every name is read (from a copy) before any value is taken out of the document.
                    std::vector<std::string> names;
                    for (const auto& p : *it) {
                        OJson copy = p.is_array() && p.size() == 2 ? p[0] : OJson();
                        Json name = decodeValue(copy);
                        if (!name.is_string()) break;
                        names.push_back(name.get<std::string>());
                    }
                    if (names.size() == it->size()) {
                        Json out = Json::object();
                        for (std::size_t i = 0; i < names.size(); ++i) out[names[i]] = decodeValue((*it)[i][1]);
                        return out;
                    }
                }
            }
            Json out = Json::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = decodeValue(it.value());
            return out;
        }
        default: return nullptr;  // binary and discarded values never occur in a parsed text
    }
}

// Writes compact text. With the replace handler, bytes that are not UTF-8 become U+FFFD, where the
// default handler would throw.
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

// The fallback covers a missing entry only: a stored null is returned as null.
Json KeyValueStore::getOr(const std::string& key, Json fallback) const {
    auto v = get(key);
    return v ? std::move(*v) : std::move(fallback);
}

bool KeyValueStore::has(const std::string& key) const { return get(key).has_value(); }

void KeyValueStore::set(const std::string& key, Json value) {
    for (auto& [k, v] : entries_) {
        if (k == key) {
            // The same value again changes nothing to write (a language chosen again at every showing).
            if (v == value) return;
            v = std::move(value);
            dirty_ = true;
            writeFailed_ = false;
            return;
        }
    }
    entries_.emplace_back(key, std::move(value));
    dirty_ = true;
    writeFailed_ = false;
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
    // Clearing an empty store changes nothing, so it causes no write.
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
    // A store holds preferences and answers of the player: the user's alone.
    if (path_.empty() || !writeFile(path_, text, FileAccess::Private)) {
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
    std::optional<std::vector<std::pair<std::string, Json>>> entries;
    if (auto bytes = readFile(path_, kMaxFileBytes))
        entries = decode(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (entries) {
        entries_ = std::move(*entries);
        keepPrivate(path_);  // kept readable by an earlier version
        return;
    }
    // The next write-out would replace the file; it is kept beside the store for whoever can mend it,
    // with the copies set aside before: <file>.unreadable.1 is the newest, the oldest beyond
    // kSetAsideCopies goes.
    auto kept = setAside(path_, kSetAsideCopies);
    log("[Storage] store \"" + name_ + "\" unreadable, starting empty; the file is kept as " +
        (kept ? kept->string() : path_.string()));
}

// The outer object is put together by hand because a Json object would sort the entry names, and
// the order of first writing would be lost. Each entry takes one line.
std::string KeyValueStore::encode(const std::vector<std::pair<std::string, Json>>& entries) {
    std::string out = "{\n  \"format\": \"" + std::string(kFormat) + "\",\n  \"version\": 1,\n  \"entries\": {";
    bool first = true;
    for (const auto& [k, v] : entries) {
        out += first ? "\n    " : ",\n    ";
        first = false;
        out += dumpJson(Json(k));
        out += ": ";
        out += dumpJson(encodeValue(v));
    }
    // `first` is still true when there were no entries, and the braces then close on the same line
    // as "entries": {}.
    out += first ? "}\n}\n" : "\n  }\n}\n";
    return out;
}

std::optional<std::vector<std::pair<std::string, Json>>> KeyValueStore::decode(std::string_view text) {
    // One scan for both caps before anything is parsed.
    if (JsonShape shape = jsonShape(text); shape.depth > kMaxJsonDepth || shape.values > kMaxValues) return std::nullopt;
    OJson doc = OJson::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
    // Another program's file (or another format of ours) is not read as ours.
    if (auto f = doc.find("format"); f == doc.end() || *f != kFormat) return std::nullopt;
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
    // The hook captures `this`, so it has to go before the object does. The runtime is held by
    // plain pointer and may have ended first, hence the alive test.
    if (runtime_ && Runtime::alive(runtime_)) runtime_->removeFrameHook(hook_);
    // Uses the default retryFailed, giving stores whose last write failed one more try.
    flushAll();
}

std::string KeyValueStores::fileNameFor(const std::string& name) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        // A leading dot is encoded, so the result is never hidden and never "." or "..": ".a/b"
        // becomes "%2Ea%2Fb.json". "%" is encoded as well, which keeps a literal "%2F" apart from
        // an encoded slash.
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
        // The map holds pointers, so a returned reference stays valid while other stores are
        // opened, until forget() or the end of the registry.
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

// Destroys the store object, so references obtained from open() for this name must not be used
// afterwards.
void KeyValueStores::forget(const std::string& name) { stores_.erase(name); }

}  // namespace platform
