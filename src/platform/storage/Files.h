#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/storage/StorageDirs.h"

namespace platform {

using Bytes = std::vector<std::uint8_t>;

// Whole-file operations. Every failure is logged ("[Storage] ...") and reported by the result; none
// throws. Paths usually come from storagePath(); an empty path fails.

bool fileExists(const std::filesystem::path& path);
// Size in bytes, or std::nullopt when the file is missing or not a regular file.
std::optional<std::uintmax_t> fileSize(const std::filesystem::path& path);
// Files larger than this are not read: the shared documents directory is written by other programs,
// and nothing the game keeps comes near it.
inline constexpr std::size_t kReadFileMaxBytes = 64u << 20;
// The whole file, or std::nullopt when it is missing, unreadable, not a regular file (a named pipe or
// a device is never opened to be read, so nothing waits for a writer) or larger than `maxBytes` (logged).
std::optional<Bytes> readFile(const std::filesystem::path& path, std::size_t maxBytes = kReadFileMaxBytes);
// Who may read a file written: what identifies the player (the key of an identifier, stored
// identifiers, consent answers) is the user's alone (0600); caches and pictures are readable (0644).
enum class FileAccess { Readable, Private };
// Replaces the whole file atomically: the bytes go to a temporary file beside it, which is flushed to
// the disk (fsync) and renamed over the file, and the folder is synced; so a crash leaves either the
// old or the new content, never a mix. Missing parent folders are created.
bool writeFile(const std::filesystem::path& path, std::span<const std::uint8_t> bytes,
               FileAccess access = FileAccess::Readable);
bool writeFile(const std::filesystem::path& path, std::string_view bytes, FileAccess access = FileAccess::Readable);
// Takes every right but the user's from an existing file (one kept readable by an earlier version).
// False when it is missing or cannot be changed (logged).
bool keepPrivate(const std::filesystem::path& path);
// Moves a file that cannot be read aside, for whoever can mend it: to <file>.unreadable.1, the
// copies set aside before moving up to .2 ... .`copies` (the oldest beyond goes). The new path, or
// std::nullopt when the file could not be moved (logged).
std::optional<std::filesystem::path> setAside(const std::filesystem::path& path, int copies = 3);
// The path of the nth copy setAside() keeps of a file (1 the newest).
std::filesystem::path setAsidePath(const std::filesystem::path& path, int n);
// writeFile (readable, as caches are) on a helper thread, so that the frame does not wait for the
// disk (a flush to the disk takes milliseconds, far more while the disk is busy). Writes are done
// one at a time in the order asked. Every other function here that reads, writes or removes a file
// first waits for the writes of that path still to be done, so the game never reads back less than
// it wrote. Only the latest content counts: a write asked again before its turn came takes the
// new bytes in its place. A failure is logged on the game thread; `done`, when given, hears the
// result there too, in a frame after the write (neither runs once the runtime is gone).
void writeFileSoon(const std::filesystem::path& path, Bytes bytes, std::function<void(bool)> done = nullptr);
// The same with the bytes made on the writing thread by `make` (a picture encoded there: `make` must
// own what it reads). Bytes that come out empty are not written, and count as a failure.
void writeFileSoon(const std::filesystem::path& path, std::function<Bytes()> make,
                   std::function<void(bool)> done = nullptr);
// Waits until every write asked of writeFileSoon so far is done (storage about to be removed).
void settleWrites();
// Removes a file (a missing file counts as removed).
bool removeFile(const std::filesystem::path& path);
// The writability probe: creates the parent folders and opens the file for writing, which creates it
// empty (or empties it), then closes it. True when that worked on a regular file.
bool probeWritable(const std::filesystem::path& path);

// Text records, the small text files of the consent and promotion caches: a 2-byte unsigned
// big-endian count of bytes followed by that many bytes of UTF-8. At most 65,535 bytes of text.
inline constexpr std::size_t kTextRecordMaxBytes = 65535;
// The record of a text; std::nullopt when the text is longer than 65,535 bytes, since the count
// cannot hold it and a cut text would be a different text.
std::optional<Bytes> encodeTextRecord(std::string_view text);
// The text of a record, or std::nullopt when the bytes hold no complete record (fewer than two bytes,
// or fewer bytes than the count says). Bytes after the record are ignored; the text is read as UTF-8
// (decodeUtf8: ill-formed bytes become U+FFFD).
std::optional<std::string> decodeTextRecord(std::span<const std::uint8_t> bytes);
// Reads a record file: a missing file gives the empty text, a file whose record cannot be read gives
// std::nullopt.
std::optional<std::string> readTextRecord(const std::filesystem::path& path);
// Writes a record file by atomic replacement. A text over 65,535 bytes is refused and logged, and
// the file keeps what it held; false then, as for any failed write.
bool writeTextRecord(const std::filesystem::path& path, std::string_view text,
                     FileAccess access = FileAccess::Readable);
// writeTextRecord through writeFileSoon. A text over 65,535 bytes is refused and logged at once
// (false), and `done` does not run.
bool writeTextRecordSoon(const std::filesystem::path& path, std::string_view text,
                         std::function<void(bool)> done = nullptr);

// Reads an embedded resource (a file below the resource root, normally assets/) as UTF-8 text:
// the byte-order mark is dropped and ill-formed bytes become U+FFFD. std::nullopt when it is missing.
std::optional<std::string> readResourceText(std::string_view relative);
std::optional<Bytes> readResourceBytes(std::string_view relative);

}  // namespace platform
