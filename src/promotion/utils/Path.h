#pragma once
#include <string>

namespace promotion {

// Addresses of the promotion service, all below one base address (a build setting; ends in "/").
class Path {
public:
    // base + "index.php?r=": a route and its parameters follow.
    static std::string url();
    // base + "images/uploads/" + id: a picture named by the service.
    static std::string icon(const std::string& id);

    static std::string base();
    // Another base for this application context (tests point it at their stand-in).
    static void setBase(std::string base);
};

}  // namespace promotion
