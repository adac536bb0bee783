#pragma once
#include <string>

namespace privacy {

// What the controller needs of every element of a popup.
class IPopupElement {
public:
    virtual ~IPopupElement() = default;
    // Releases what the element holds (listeners, pictures); called when its popup goes.
    virtual void dispose() = 0;
};

// An element with per-frame commands, run by the controller's frame loop while its popup shows.
class IPopupEnterFramable : public IPopupElement {
public:
    virtual const std::string& onEf() const = 0;
    virtual void setOnEf(const std::string& commands) = 0;
};

}  // namespace privacy
