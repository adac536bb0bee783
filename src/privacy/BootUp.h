#pragma once
#include <memory>
#include <optional>
#include <string>

#include "platform/display/MovieClip.h"

namespace privacy {

// The consent gate: holds the game until the consent forms are settled. It reads the advertising
// identifier, starts the consent component and, at every close of the forms, derives the
// interest-based advertising flag, sends any pending report and raises CONSENT_ACQUIRE.
class BootUp : public platform::Sprite {
public:
    static constexpr const char* CONSENT_ACQUIRE = "CONSENT_ACQUIRE";
    static constexpr int STAGE_WIDTH = 1280;
    static constexpr int STAGE_HEIGHT = 768;

    // Creates the gate on the first call and returns it; later calls return the same gate.
    static std::shared_ptr<BootUp> init();
    // Throws std::logic_error("Call init method first") before init.
    static BootUp& instance();
    // Whether init has made the gate in this application context.
    static bool exists();

    bool isInit() const { return _isInit; }
    bool isIBA() const { return _IBA; }
    bool isCoppa() const;
    bool isCoppaEU() const;
    const std::optional<std::string>& advertiserId() const { return _advertiserId; }
    std::string getContentRating() const;
    // Adds a settings-corner widget (library clip BtnConfigMc) to the holder clip.
    void addConfigBtn(platform::DisplayObjectContainer& holder);

    // Direct creation is refused: throws std::logic_error("Instantiate with init() first").
    BootUp();

private:
    struct Token {};

public:
    explicit BootUp(Token);

private:
    void identifierReceived();
    void startConsent();
    void serverScriptLoaded();
    void formsClosed();
    platform::MovieClip* preloaderClip();

    bool _isInit = false;
    bool _IBA = true;
    std::optional<std::string> _advertiserId;
    bool _trackingEnabled = false;
    bool _bootUpStarted = true;
    platform::ListenerId idListener_ = 0;
    platform::ListenerId frameListener_ = 0;
};

}  // namespace privacy
