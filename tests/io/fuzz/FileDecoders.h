#pragma once
// What every stored file must survive, whatever its bytes: the key-value store decoder and the text
// record decoder read files that a crash, a full disk or another program (the shared documents folder)
// may have left in any state. Used by the fuzz target and by the replay of its corpus in test_io.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/net/Query.h"
#include "platform/storage/Files.h"
#include "platform/storage/KeyValueStore.h"

namespace io_fuzz {

// Returns an empty text when the input passes, else what went wrong.
inline std::string checkFileBytes(std::span<const std::uint8_t> bytes) {
    using namespace platform;
    // A record read back and written again reads the same (when its cleaned text still fits).
    if (auto text = decodeTextRecord(bytes)) {
        if (auto again = encodeTextRecord(*text)) {
            auto back = decodeTextRecord(*again);
            if (!back || *back != *text) return "text record does not read back";
        }
    }
    // A store file that decodes writes out to a text that decodes to the same file again.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (auto entries = KeyValueStore::decode(text)) {
        std::string once = KeyValueStore::encode(*entries);
        auto back = KeyValueStore::decode(once);
        if (!back) return "store file written from a decoded store does not decode";
        if (KeyValueStore::encode(*back) != once) return "store file changes on a second round trip";
    }
    // Percent-encoding is undone exactly.
    if (percentDecode(percentEncode(text)) != text) return "percent-encoding does not round-trip";
    return "";
}

}  // namespace io_fuzz
