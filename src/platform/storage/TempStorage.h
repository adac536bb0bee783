#pragma once
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "platform/storage/Files.h"
#include "platform/storage/StorageDirs.h"

namespace platform {

// For tests: a fresh temporary folder holding the three storage directories (base/app,
// base/documents, base/user), set as the roots of the current application context and removed,
// with everything in it, when this object ends. Make it after the Context and keep it alive across
// a second Context to test what "the next run" reads:
//
//   platform::TempStorage tmp;                   // roots of the current context
//   ... later, in a new Context:  tmp.apply();  // same folders for that context
class TempStorage {
public:
    TempStorage() {
        std::error_code ec;
        std::filesystem::path dir = std::filesystem::temp_directory_path(ec);
        if (ec) dir = "/tmp";
        std::string templ = (dir / "cosy-test-storage-XXXXXX").string();
        if (char* made = mkdtemp(templ.data())) base_ = made;
        else base_ = dir / "cosy-test-storage";
        apply();
    }
    ~TempStorage() {
        settleWrites();  // none may land in the folder once it is gone
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }
    TempStorage(const TempStorage&) = delete;
    TempStorage& operator=(const TempStorage&) = delete;

    // Sets the roots of the current application context to this folder.
    void apply() const { StorageDirs::current().setBase(base_); }
    const std::filesystem::path& base() const { return base_; }
    std::filesystem::path root(StorageDir dir) const {
        switch (dir) {
            case StorageDir::App: return base_ / "app";
            case StorageDir::Documents: return base_ / "documents";
            case StorageDir::User: return base_ / "user";
        }
        return base_;
    }

private:
    std::filesystem::path base_;
};

}  // namespace platform
