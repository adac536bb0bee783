#pragma once
#include <string>

namespace privacy {

// The identity sent with the consent service's queries.
class PlatformPrivacy {
public:
    PlatformPrivacy();
    // The application's package identifier; "none" when the runtime has none.
    std::string applicationID;
    // The platform code: the first three characters of the runtime's version text.
    std::string platformOS;
};

}  // namespace privacy
